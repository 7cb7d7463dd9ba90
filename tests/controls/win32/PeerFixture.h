#pragma once
// The application set up once per test program, windows found through their peers, and the
// window on the scripted tables.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls/TApplication.h"
#include "platform/controls/TControl.h"
#include "platform/controls/TForm.h"
#include "platform/controls/win32/ControlPeer.h"
#include "platform/controls/win32/FormPeer.h"
#include "tests/controls/win32/ScriptedTables.h"
#include "ui/TForm1.h"

inline TApplication& App()
{
    static TApplication* app = [] {
        auto* created = new TApplication;
        created->Initialize(TDisplay::Screen);
        return created;
    }();
    return *app;
}

inline HWND HandleOf(const TControl& control)
{
    const TWin32ControlPeer* peer = TWin32ControlPeer::Of(control);
    return peer != nullptr ? peer->Handle() : nullptr;
}

inline HWND HandleOf(const TForm& form)
{
    const TWin32FormPeer* peer = TWin32FormPeer::Of(form);
    return peer != nullptr ? peer->Handle() : nullptr;
}

// The tooltip that holds the grid's tool, the whole view (the view may have one of its own).
inline HWND RowTipOf(HWND view)
{
    HWND ours = nullptr;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(w, name, 64);
        TOOLINFOW tool {};
        tool.cbSize = sizeof tool;
        tool.hwnd = view;
        tool.uId = reinterpret_cast<UINT_PTR>(view);
        if (std::wstring(name) == TOOLTIPS_CLASSW &&
            SendMessageW(w, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
            ours = w;
    }
    return ours;
}

inline std::string WindowText(HWND hwnd)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(hwnd, buffer, 1024);
    return Narrow(buffer);
}

class PeerTest : public ::testing::Test {
protected:
    PeerTest() { scripted::Reset(); }
    ~PeerTest() override { scripted::Reset(); }

    // The real window, with the seams a test needs; the tables are the scripted ones.
    // The refreshes are the test's own (TimerTimer called by hand): the window's timer is
    // unbound, so that on a slow machine a tick coming due while the test pumps messages
    // refreshes nothing behind its back. `liveTimer` keeps it bound, for a test of the ticks
    // themselves.
    std::unique_ptr<TForm1> MakeForm(TMessageBox* box = nullptr, bool liveTimer = false)
    {
        App();
        TForm1Seams seams;
        seams.WarningBox = box;
        seams.Regional = TRegionalSettings {};
        auto form = std::make_unique<TForm1>(std::move(seams));
        if (!liveTimer)
            form->Timer->SetOnTimer({});
        return form;
    }

    // Lets the deferred updates reach the windows.
    static void Pump() { App().ProcessMessages(); }
};
