#pragma once
// A multi-line text box the user may type into. Lines is the line target that the network
// module fills; what the user types becomes its lines (the peer tells them back).

#include <string>
#include <vector>

#include "platform/Strings.h"
#include "platform/controls/TControl.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo final : public TControl {
public:
    explicit TMemo(TForm* parent);

    TStringList& Lines() { return lines_; }
    const TStringList& Lines() const { return lines_; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle scrollBars);
    // The lines as the user has edited them; the peer already shows them.
    void TypedLines(std::vector<std::string> lines);

private:
    TStringList lines_;
    TScrollStyle scrollBars_ = ssNone;
};
