#pragma once
// A multi-line text box the user may type into. Lines is the line target that the network
// module fills.

#include <QPlainTextEdit>
#include <string>

#include "platform/Strings.h"
#include "platform/controls/TControl.h"

class TMemo;

// The memo's text as lines. Reads what the box shows, typed text included.
class TMemoLines final : public TStrings {
public:
    explicit TMemoLines(QPlainTextEdit* edit) : edit_(edit) { }
    void Clear() override;
    void Add(const std::string& line) override;
    int Count() const;
    std::string Strings(int index) const;

private:
    QPlainTextEdit* edit_;
};

class TMemo final : public TControl {
public:
    explicit TMemo(QWidget* parent);

    TMemoLines& Lines() { return lines_; }
    const TMemoLines& Lines() const { return lines_; }
    QPlainTextEdit* Edit() const { return edit_; }

private:
    QPlainTextEdit* edit_;
    TMemoLines lines_;
};
