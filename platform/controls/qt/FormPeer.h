#pragma once
// The form's peer: a top-level widget of fixed size, centred when first shown. It keeps the
// keyboard focus chain in the form's tab order.

#include <QWidget>
#include <memory>

#include "platform/controls/Peers.h"

class TQtFormPeer final : public TFormPeer {
public:
    explicit TQtFormPeer(TForm& form);
    ~TQtFormPeer() override;
    TQtFormPeer(const TQtFormPeer&) = delete;
    TQtFormPeer& operator=(const TQtFormPeer&) = delete;

    void Changed(TChange what) override;
    void Show() override;
    QWidget* Widget() const { return widget_.get(); }

private:
    void ChainTabOrder();

    TForm& form_;
    std::unique_ptr<QWidget> widget_;
    bool tabOrderQueued_ = false;
};
