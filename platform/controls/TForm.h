#pragma once
// A top-level window of fixed client size that the user cannot resize, centred on the
// screen when first shown. OnCreate runs once the derived window has built its controls.

#include <QWidget>
#include <memory>
#include <string>

#include "platform/controls/TObject.h"

class TForm : public TObject {
public:
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetClientSize(int width, int height);
    void Show();
    QWidget* Handle() const { return widget_.get(); }

    TNotifyEvent OnCreate;

protected:
    TForm();
    // Raises OnCreate; the derived window calls it as the last step of its construction.
    void DoCreate();

private:
    std::unique_ptr<QWidget> widget_;
};
