/*
 * Builds the reply to WM_GETOBJECT for a window that should read as a push button.
 * PushButtonAccessible creates the window's standard client object and wraps it in
 * TPushButtonAccessible. For the window itself, the wrapper reports the push-button role and a
 * "Press" default action, and posts BM_CLICK when that action is done. Every other IDispatch and
 * IAccessible call goes to the standard object. The wrapper is reference counted and holds one
 * reference to the standard object, which it releases when its own count reaches zero.
 */
#include "platform/controls/win32/Accessible.h"

#include <ole2.h>

#include <oleacc.h>

#include <new>

namespace {

bool IsSelf(const VARIANT& id)
{
    // Only a VT_I4 holding CHILDID_SELF counts as the window itself. Any other VARIANT type or
    // child id is passed through to the standard object.
    return id.vt == VT_I4 && id.lVal == CHILDID_SELF;
}

// The standard object of the window, the answers of a push button put over it. (The system's
// proxy of its Button class, CreateStdAccessibleProxy, would do as much on Windows, but Wine
// has only a stub of it, which ends the program when called.)
class TPushButtonAccessible final : public IAccessible {
public:
    TPushButtonAccessible(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), standard_(standard) { }
    TPushButtonAccessible(const TPushButtonAccessible&) = delete;
    TPushButtonAccessible& operator=(const TPushButtonAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // A null out pointer gets E_POINTER, as COM requires.
        if (object == nullptr)
            return E_POINTER;
        // IAccessible derives from IDispatch and IUnknown, so one pointer answers all three and
        // the IUnknown identity stays the same.
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
            IsEqualIID(iid, __uuidof(IAccessible))) {
            *object = static_cast<IAccessible*>(this);
            // Each successful query adds a reference that the caller must release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        // Interlocked, so references taken and dropped on different threads count correctly.
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local, so returning it after delete this touches no member.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: the standard object's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(
        REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
        VARIANT* result, EXCEPINFO* exception, UINT* argError) override
    {
        return standard_->Invoke(id, iid, locale, flags, params, result, exception, argError);
    }

    // IAccessible: a push button's role and default action, the rest the standard object's.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override
    {
        // Children and other ids keep the standard object's role.
        if (!IsSelf(id))
            return standard_->get_accRole(id, role);
        if (role == nullptr)
            return E_POINTER;
        VariantInit(role);
        role->vt = VT_I4;
        // Whatever the window's class, the window itself reads as a push button.
        role->lVal = ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override
    {
        if (!IsSelf(id))
            return standard_->get_accDefaultAction(id, action);
        if (action == nullptr)
            return E_POINTER;
        *action = SysAllocString(L"Press");
        // A null from SysAllocString means the allocation failed.
        return *action != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override
    {
        if (!IsSelf(id))
            return standard_->accDoDefaultAction(id);
        // Posted, as the system's buttons do: the caller is not held while the click runs.
        return PostMessageW(hwnd_, BM_CLICK, 0, 0) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override
    {
        return standard_->get_accChild(id, child);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override
    {
        return standard_->get_accName(id, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override
    {
        return standard_->get_accValue(id, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* text) override
    {
        return standard_->get_accDescription(id, text);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override
    {
        return standard_->get_accState(id, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override
    {
        return standard_->get_accHelp(id, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override
    {
        return standard_->get_accHelpTopic(file, id, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override
    {
        return standard_->get_accKeyboardShortcut(id, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* id) override { return standard_->get_accFocus(id); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* ids) override
    {
        return standard_->get_accSelection(ids);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override
    {
        return standard_->accSelect(flags, id);
    }
    HRESULT STDMETHODCALLTYPE accLocation(
        LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override
    {
        return standard_->accLocation(left, top, width, height, id);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* id) override
    {
        return standard_->accHitTest(x, y, id);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT id, BSTR name) override
    {
        return standard_->put_accName(id, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT id, BSTR value) override
    {
        return standard_->put_accValue(id, value);
    }

private:
    // The destructor is private, so only Release deletes the object; it drops the one reference
    // held on the standard object.
    ~TPushButtonAccessible() { standard_->Release(); }

    // Starts at 1 for the creator's reference, which PushButtonAccessible releases after
    // LresultFromObject.
    LONG references_ = 1;
    HWND hwnd_;
    IAccessible* standard_;  // one reference, ours
};

}  // namespace

// Returns the positive LRESULT to hand back from WM_GETOBJECT, or 0 when this code supplies no
// object.
LRESULT PushButtonAccessible(HWND hwnd, WPARAM wp, LPARAM lp)
{
    // The object id travels in the low 32 bits of lParam, whatever the high ones hold.
    const auto objectId = static_cast<LONG>(static_cast<DWORD>(lp));
    // Only the client object is replaced; any other object id gets 0.
    if (objectId != OBJID_CLIENT)
        return 0;
    IAccessible* standard = nullptr;
    // The standard client object's reference passes to the wrapper when the wrapper is made.
    if (FAILED(CreateStdAccessibleObject(
            hwnd, objectId, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
        standard == nullptr)
        return 0;
    auto* button = new (std::nothrow) TPushButtonAccessible(hwnd, standard);
    // The nothrow new gives null on failure; the standard object is then released so its reference
    // is not kept.
    if (button == nullptr) {
        standard->Release();
        return 0;
    }
    // The result holds a reference of its own.
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wp, button);
    // Drops the creator's reference. If LresultFromObject took its own, the wrapper lives on. If
    // it did not, this deletes the wrapper and releases the standard object.
    button->Release();
    // A negative result is a failing HRESULT and becomes 0.
    return result > 0 ? result : 0;
}
