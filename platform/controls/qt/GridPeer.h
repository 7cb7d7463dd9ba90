#pragma once
// The grid's peer: a read-only table view over a model that reads the grid's own cells, with
// a row's hint as the tooltip and accessible description of its cells.

#include <QTableView>
#include <memory>

#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/GridModel.h"

class TStringGrid;

class TQtGridPeer final : public TQtControlPeer, public TStringGridPeer {
public:
    explicit TQtGridPeer(TStringGrid& grid);
    ~TQtGridPeer() override;

    void Changed(TChange what) override;
    void RowsWritten(int first, int last) override;

    QTableView& View() const { return static_cast<QTableView&>(*Widget()); }
    TGridModel& Model() const { return *model_; }

private:
    [[gnu::noinline]] void ShowColWidths();
    [[gnu::noinline]] void ShowColumnTitles();

    TStringGrid& grid_;
    std::unique_ptr<TGridModel> model_;
};
