// SPDX-License-Identifier: GPL-3.0-or-later
#include "listbox.h"

#include "document/questionindex.h"
#include "form.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDrag>
#include <QFont>
#include <QIcon>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace {

// The most bytes of an entry a row shows. No more than a line read gives: measuring a
// megabyte-long title for a row a few hundred pixels wide cost more than the text area's own
// work on each keystroke.
constexpr std::size_t Shown = 4096;

const QString EntryMimeType = QStringLiteral("application/x-nobrex-entry");

// Whether a row stands under a section heading; the delegate indents it.
constexpr int IndentRole = Qt::UserRole;

// Draws a row under a section heading a step to the right, and every other row as Qt does.
class EntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!index.data(IndentRole).toBool())
            return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(indented.rect.left() + 2 * option.fontMetrics.averageCharWidth());
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

} // namespace

class EntryModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_entries.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        if (role == Qt::DecorationRole || role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
            const auto flag = m_flags.find(index.row());
            if (flag == m_flags.end())
                return {};
            if (role == Qt::DecorationRole)
                return flagIcon;
            return flag->second;
        }
        const std::size_t row = std::size_t(index.row());
        if (role == Qt::FontRole && m_sections[row]) {
            // Only the weight is set: the rest is the list's own font.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == IndentRole)
            return !m_sections[row] && index.row() > m_firstSection;
        if (role != Qt::DisplayRole)
            return {};
        std::string_view entry = m_entries[std::size_t(index.row())];
        if (entry.size() > Shown) {
            // Never in the middle of a UTF-8 character, which would show as a stray mark.
            std::size_t cut = Shown;
            while (cut > Shown - 3 && (static_cast<unsigned char>(entry[cut]) & 0xC0) == 0x80)
                --cut;
            entry = entry.substr(0, cut);
        }
        return m_encoding.decodeLine(entry);
    }

    Encoding encoding() const { return m_encoding; }

    void setEncoding(Encoding encoding)
    {
        if (encoding == m_encoding)
            return;
        m_encoding = encoding;
        if (!m_entries.empty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
    }

    const std::vector<std::string> &entries() const { return m_entries; }

    QIcon flagIcon;

    void setFlags(std::map<int, QString> flags)
    {
        std::swap(flags, m_flags);
        // Only the rows whose flag came, went or changed are drawn again.
        const auto changed = [this](int row) {
            if (row < rowCount())
                Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole, Qt::ToolTipRole});
        };
        for (const auto &[row, note] : flags) {
            const auto now = m_flags.find(row);
            if (now == m_flags.end() || now->second != note)
                changed(row);
        }
        for (const auto &[row, note] : m_flags) {
            if (!flags.contains(row))
                changed(row);
        }
    }

    const std::map<int, QString> &flags() const { return m_flags; }

    // Rows from firstMovableRow on may be dragged, and dropped in front of any of them or
    // at the end; a drop goes to onDrop(from, before) and changes no row here.
    int firstMovableRow = -1;
    std::function<void(int from, int before)> onDrop;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractListModel::flags(index);
        if (firstMovableRow < 0)
            return flags;
        // Drops go between rows, never onto one.
        if (!index.isValid())
            return flags | Qt::ItemIsDropEnabled;
        return index.row() >= firstMovableRow ? flags | Qt::ItemIsDragEnabled : flags;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {EntryMimeType}; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        if (indexes.size() != 1)
            return nullptr;
        auto *mime = new QMimeData;
        mime->setData(EntryMimeType, QByteArray::number(indexes.first().row()));
        return mime;
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                         const QModelIndex &parent) const override
    {
        // Row -1 is a drop below the last row.
        return action == Qt::MoveAction && !parent.isValid() && draggedRow(data) >= 0
               && (row == -1 || (row >= firstMovableRow && row <= rowCount()));
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override
    {
        if (!canDropMimeData(data, action, row, column, parent) || !onDrop)
            return false;
        onDrop(draggedRow(data), row == -1 ? rowCount() : row);
        // Nothing was dropped here: the view must not remove the dragged row either.
        return false;
    }

    // The row a drag of ours carries; -1 for anything else.
    int draggedRow(const QMimeData *data) const
    {
        if (!data || !data->hasFormat(EntryMimeType))
            return -1;
        bool ok = false;
        const int row = data->data(EntryMimeType).toInt(&ok);
        return ok && row >= firstMovableRow && firstMovableRow >= 0 && row < rowCount() ? row : -1;
    }

    // sections: whether each row is a section heading; none when empty.
    void reset(std::vector<std::string> entries, std::vector<char> sections = {})
    {
        beginResetModel();
        sections.resize(entries.size(), 0);
        m_sections = std::move(sections);
        m_entries = std::move(entries);
        m_sectionCount = std::count(m_sections.begin(), m_sections.end(), char(1));
        const auto first = std::find(m_sections.begin(), m_sections.end(), char(1));
        m_firstSection = first == m_sections.end() ? NoSection : int(first - m_sections.begin());
        m_changedFrom = NoSection;
        endResetModel();
    }

    // Row is a section heading or not, from now on; the rows under it follow.
    void setSection(int row, bool section)
    {
        char &kind = m_sections[std::size_t(row)];
        if (kind == char(section))
            return;
        kind = char(section);
        m_sectionCount += section ? 1 : -1;
        m_changedFrom = std::min(m_changedFrom, row);
        Q_EMIT dataChanged(index(row), index(row), {Qt::FontRole, IndentRole});
    }

    // Indents the rows under the first section heading once rows were replaced or turned into
    // headings: only the rows between the first heading before and the one now are drawn again.
    // A key costs no pass over the rows: the rows before the first changed one are as they
    // were, so a heading among them stays the first, and a text without headings has none.
    void findFirstSection()
    {
        const int from = std::exchange(m_changedFrom, NoSection);
        if (from == NoSection)
            return;
        int now = m_firstSection;
        if (m_sectionCount == 0) {
            now = NoSection;
        } else if (m_firstSection >= from) {
            const auto first = std::find(m_sections.begin() + from, m_sections.end(), char(1));
            now = first == m_sections.end() ? NoSection : int(first - m_sections.begin());
        }
        const int before = std::exchange(m_firstSection, now);
        const int last = std::min(std::max(before, now), rowCount() - 1);
        if (now != before && std::min(before, now) + 1 <= last)
            Q_EMIT dataChanged(index(std::min(before, now) + 1), index(last), {IndentRole});
    }

    // Rows [first, first + removed) become the given rows.
    void replace(int first, int removed, std::vector<std::string> rows)
    {
        const int added = int(rows.size());
        const int kept = std::min(removed, added);
        for (int i = 0; i < kept; ++i)
            m_entries[std::size_t(first + i)] = std::move(rows[std::size_t(i)]);
        if (kept > 0)
            Q_EMIT dataChanged(index(first), index(first + kept - 1), {Qt::DisplayRole});
        const auto at = m_entries.begin() + first + kept;
        const auto kindAt = m_sections.begin() + first + kept;
        m_changedFrom = std::min(m_changedFrom, first);
        if (removed > kept) {
            beginRemoveRows({}, first + kept, first + removed - 1);
            m_entries.erase(at, at + (removed - kept));
            m_sectionCount -= std::count(kindAt, kindAt + (removed - kept), char(1));
            m_sections.erase(kindAt, kindAt + (removed - kept));
            endRemoveRows();
        } else if (added > kept) {
            beginInsertRows({}, first + kept, first + added - 1);
            m_entries.insert(at, std::make_move_iterator(rows.begin() + kept),
                             std::make_move_iterator(rows.end()));
            m_sections.insert(kindAt, std::size_t(added - kept), 0);
            endInsertRows();
        }
    }

private:
    static constexpr int NoSection = std::numeric_limits<int>::max();

    std::vector<std::string> m_entries;
    // Whether each row is a section heading, how many are, and the first that is.
    std::vector<char> m_sections;
    std::ptrdiff_t m_sectionCount = 0;
    int m_firstSection = NoSection;
    // The first row replaced, or made or unmade a heading, since the first was found.
    int m_changedFrom = NoSection;
    std::map<int, QString> m_flags;
    Encoding m_encoding = Encoding::utf8();
};

ListBox::ListBox(QWidget *parent) : QListView(parent), m_model(new EntryModel(this))
{
    setModel(m_model);
    setItemDelegate(new EntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without uniform sizes every reset measures every row.
    setUniformItemSizes(true);
    m_model->onDrop = [this](int from, int before) { dropped(from, before); };
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT chosen(); });
}

ListBox::~ListBox() = default;

void ListBox::setFlags(std::map<int, QString> notes)
{
    if (m_model->flagIcon.isNull()) {
        // As tall as a row of text, so that a flagged row is no taller than the others.
        const int side = fontMetrics().height();
        m_model->flagIcon = QIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
        setIconSize(QSize(side, side));
    }
    m_model->setFlags(std::move(notes));
}

int ListBox::count() const
{
    return m_model->rowCount();
}

std::vector<std::string> ListBox::items() const
{
    return m_model->entries();
}

void ListBox::clear()
{
    const QScopedValueRollback changing(m_changingRows, true);
    m_model->reset({});
    m_shownRevision = -1;
}

void ListBox::append(std::string_view entry)
{
    const QScopedValueRollback changing(m_changingRows, true);
    m_model->replace(count(), 0, {std::string(entry)});
    m_shownRevision = -1;
}

Encoding ListBox::encoding() const
{
    return m_model->encoding();
}

void ListBox::setEncoding(Encoding encoding)
{
    m_model->setEncoding(encoding);
}

int ListBox::selectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListBox::setSelectedIndex(int row)
{
    if (row < 0 || row >= count()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void ListBox::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                          const QList<int> &roles)
{
    // QListView lays every row out again after any change of data, which costs a pass over
    // all rows per keystroke in a heading. With uniform sizes, taken from the last row, a
    // change above the last row moves nothing: repainting the changed rows is enough.
    if (uniformItemSizes() && bottomRight.row() < m_model->rowCount() - 1) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}

void ListBox::showIndex(const QuestionIndex &index, const Lines &lines)
{
    const QScopedValueRollback changing(m_changingRows, true);
    const EntryChange change = index.lastChange();
    const bool followsIndex = m_shownRevision >= 0 && m_shownRevision + 1 == index.revision();
    if (followsIndex) {
        std::vector<std::string> rows;
        rows.reserve(std::size_t(change.added));
        for (int k = change.first; k < change.first + change.added; ++k)
            rows.push_back(index.entry(lines, k, Shown + 1));
        m_model->replace(change.first, change.removed, std::move(rows));
        // A block becomes a heading, or stops being one, by any of its lines.
        const QuestionIndex::Blocks touched = index.lastTouched();
        for (int k = change.first; k < change.first + change.added; ++k)
            m_model->setSection(k, index.isSection(lines, k));
        for (int k = touched.first; k <= std::min(touched.last, count() - 1); ++k)
            m_model->setSection(k, index.isSection(lines, k));
    } else {
        std::vector<std::string> rows;
        std::vector<char> sections;
        rows.reserve(std::size_t(index.entryCount()));
        sections.reserve(std::size_t(index.entryCount()));
        for (int k = 0; k < index.entryCount(); ++k) {
            rows.push_back(index.entry(lines, k, Shown + 1));
            sections.push_back(char(index.isSection(lines, k)));
        }
        m_model->reset(std::move(rows), std::move(sections));
    }
    m_model->findFirstSection();
    m_shownRevision = index.revision();
    selectionModel()->clear();
}

void ListBox::enableMoves(int firstRow)
{
    m_firstMovableRow = firstRow;
    m_model->firstMovableRow = firstRow;
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

bool ListBox::movable(int row) const
{
    return m_firstMovableRow >= 0 && row >= m_firstMovableRow && row < count();
}

void ListBox::dropped(int from, int before)
{
    // In front of itself or of the row after it, a row stays where it is.
    const int to = before > from ? before - 1 : before;
    if (to != from && movable(from) && movable(to))
        Q_EMIT moveRequested(from, to);
}

void ListBox::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList rows = selectedIndexes();
    QMimeData *dragged = rows.size() == 1 ? m_model->mimeData(rows) : nullptr;
    if (!dragged)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragged);
    const QRect row = visualRect(rows.first());
    drag->setPixmap(viewport()->grab(row));
    // The row's picture hangs below and to the right of the pointer: Qt's own covers the
    // pointer, and with it the drop line drawn between the rows there.
    drag->setHotSpot(QPoint(-2 * row.height(), -row.height()));
    drag->exec(supportedActions, Qt::MoveAction);
}

void ListBox::selectionChanged(const QItemSelection &added, const QItemSelection &removed)
{
    QListView::selectionChanged(added, removed);
    if (!added.isEmpty() && !m_changingRows)
        Q_EMIT selected(added.indexes().first().row());
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    const int before = selectedIndex();
    QListView::mousePressEvent(event);
    // A click on the selected row selects nothing new, yet asks for that row all the same.
    const int clicked = indexAt(event->position().toPoint()).row();
    if (before >= 0 && selectedIndex() == before && clicked == before)
        Q_EMIT selected(before);
}

std::optional<int> ListBox::moveTarget(int key, Qt::KeyboardModifiers modifiers) const
{
    if (m_firstMovableRow < 0)
        return std::nullopt;
    const int row = selectedIndex();
    const int last = count() - 1;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (key == Qt::Key_Up)
            return m_firstMovableRow;
        if (key == Qt::Key_Down)
            return last;
        return std::nullopt;
    }
    if (modifiers != Qt::ControlModifier)
        return std::nullopt;
    // A page is as many rows as the list shows whole, less one, as Page Up and Down go.
    const int rowHeight = qMax(1, sizeHintForRow(0));
    const int page = qMax(1, viewport()->height() / rowHeight - 1);
    switch (key) {
    case Qt::Key_Up:
        return row - 1;
    case Qt::Key_Down:
        return row + 1;
    case Qt::Key_PageUp:
        return qMax(m_firstMovableRow, row - page);
    case Qt::Key_PageDown:
        return qMin(last, row + page);
    default:
        return std::nullopt;
    }
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    if (isContextMenuKey(*event)) {
        const QRect item = visualRect(currentIndex());
        const QPoint at = item.isValid() ? item.bottomLeft() : QPoint(0, 0);
        requestContextMenu(*this, viewport()->mapTo(this, at));
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        Q_EMIT chosen();
        event->accept();
        return;
    }
    if (const std::optional<int> to = moveTarget(key, modifiers)) {
        const int row = selectedIndex();
        if (movable(row) && movable(*to) && *to != row)
            Q_EMIT moveRequested(row, *to);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ListBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (actions().isEmpty()) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->addActions(actions());
    popUpContextMenu(menu, *this, event->globalPos(), openedBy(*event));
    event->accept();
}
