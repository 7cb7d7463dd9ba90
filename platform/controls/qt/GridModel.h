#pragma once
// The grid's view model: a thin read of the grid's cell store, and of a row's hint when a
// tooltip or a screen reader asks for it. It publishes the grid's changes once per turn of
// the event loop: rows inserted or removed for the change of the row count, and one
// dataChanged for the rows written since the last publication.

#include <algorithm>

#include <QAbstractTableModel>

class TStringGrid;

class TGridModel final : public QAbstractTableModel {
public:
    explicit TGridModel(const TStringGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The columns' titles, which name them for a screen reader (the view shows no header).
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Called by the grid on every change; queues one publication. Inline: a refresh calls
    // them for each row it writes, and a publication is mostly queued already.
    void NoteRowsWritten(int first, int last)
    {
        if (first > last)
            return;
        dirtyFirst_ = dirtyFirst_ < 0 ? first : std::min(dirtyFirst_, first);
        dirtyLast_ = std::max(dirtyLast_, last);
        if (!queued_)
            Queue();
    }
    void NoteRowCountChanged()
    {
        if (!queued_)
            Queue();
    }
    void NoteColumnTitlesChanged();
    // Publishes now what is queued (also run from the event loop).
    void Publish();

private:
    void Queue();

    const TStringGrid& grid_;
    int publishedRows_ = 0;
    int dirtyFirst_ = -1;
    int dirtyLast_ = -1;
    bool queued_ = false;
};
