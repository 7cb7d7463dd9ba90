#pragma once
// What a toolkit supplies to the controls. Implemented by each toolkit's folder (qt/, win32/);
// a program links exactly one of them.
//
// A control keeps every state and rule the window relies on; its peer shows that state and
// reports the user's input back by calling the control (Click(), the memo's typed lines).
// The control tells its peer what changed; the peer reads the new state from its control. A
// peer may defer showing a change to the next turn of the event loop, but reads of the
// control's state (Cells, Lines, State, Caption) are always up to date.

#include <memory>

class TForm;
class TStringGrid;
class TCheckBox;
class TButton;
class TSpeedButton;
class TLabel;
class TStaticText;
class TMemo;
class TListBox;
class TTimer;

enum class TChange {
    Bounds,  // BoundsRect
    Font,  // Font
    Caption,  // Caption (form, label, static text, buttons, check box)
    State,  // check box State and AllowGrayed
    Lines,  // memo Lines, list box Items and ItemHeight
    Appearance,  // Flat and Glyph, BorderStyle, Color, Icon, ScrollBars
    TabOrder,  // TabOrder or TabStop of a control (told to the form's peer)
    RowCount,  // grid RowCount and FixedRows
    ColWidths,  // grid column widths and DefaultRowHeight
    AccessibleName,  // AccessibleName of a control, the grid's column titles
};

// A peer is destroyed last of its control, after the control's own state: from then on it must
// not call the control, and its window or widget raises nothing more.
class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    virtual void Changed(TChange what) = 0;
};

class TFormPeer : public TControlPeer {
public:
    // Shows the window, centred on the screen when first shown.
    virtual void Show() = 0;
};

class TStringGridPeer : public TControlPeer {
public:
    // Rows first..last were written or emptied.
    virtual void RowsWritten(int first, int last) = 0;
};

class TTimerPeer {
public:
    virtual ~TTimerPeer() = default;
    // Counts a full new interval and calls the timer's Tick() each time it elapses.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    // Milliseconds left until the next tick; -1 when not active.
    virtual int RemainingTime() const = 0;
};

// Each control makes its peer as the last step of its construction. A control's parent form
// has its peer already.
std::unique_ptr<TFormPeer> CreatePeer(TForm& form);
std::unique_ptr<TStringGridPeer> CreatePeer(TStringGrid& grid);
std::unique_ptr<TControlPeer> CreatePeer(TCheckBox& box);
std::unique_ptr<TControlPeer> CreatePeer(TButton& button);
std::unique_ptr<TControlPeer> CreatePeer(TSpeedButton& button);
std::unique_ptr<TControlPeer> CreatePeer(TLabel& label);
std::unique_ptr<TControlPeer> CreatePeer(TStaticText& text);
std::unique_ptr<TControlPeer> CreatePeer(TMemo& memo);
std::unique_ptr<TControlPeer> CreatePeer(TListBox& list);
std::unique_ptr<TTimerPeer> CreatePeer(TTimer& timer);
