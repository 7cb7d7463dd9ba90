#pragma once
// A top-level window of fixed client size (a single frame the user cannot resize), centred on
// the screen when first shown. OnCreate runs once the derived window has built its controls.

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Graphics.h"
#include "platform/controls/Peers.h"
#include "platform/controls/TObject.h"

class TControl;

class TForm : public TObject {
public:
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height);
    // The window's font, which controls take at construction.
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const TPictureName& Icon() const { return icon_; }
    void SetIcon(const TPictureName& icon);
    void Show();

    // The controls on the window, in the order they were built.
    const std::vector<TControl*>& Controls() const { return controls_; }
    // The controls that Tab walks, in tab order.
    std::vector<TControl*> TabOrderList() const;

    TFormPeer* Peer() const { return peer_.get(); }

    TNotifyEvent OnCreate;

protected:
    TForm();
    // Raises OnCreate; the derived window calls it as the last step of its construction.
    void DoCreate();

private:
    friend class TControl;
    void Insert(TControl* control);
    void Remove(TControl* control);
    void TabOrderChanged() const;
    void Changed(TChange what) const;

    std::string caption_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    TFont font_;
    TColor color_ = clBtnFace;
    TPictureName icon_;
    std::vector<TControl*> controls_;
    std::unique_ptr<TFormPeer> peer_;
};
