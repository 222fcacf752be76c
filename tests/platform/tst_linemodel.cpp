// SPDX-License-Identifier: GPL-3.0-or-later
// The text area and the in-memory buffer against a plain model of the line rules: hard lines
// in a vector, a move as a splice of whole blocks, Replace all on the bytes. Most lost lines
// were found at the end of a text without a final break, so the cases and the random steps
// keep close to it.

#include "document/blocks.h"
#include "document/linebuffer.h"
#include "platform/memo.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// S, 80 dashes, is the separator line the model splits blocks at and opens added blocks with; D is
// the line add puts between a question and its answer.
const std::string S(80, '-');
const std::string D("---");

// The text's hard lines as its bytes split at CR LF: an empty last one stands for a final
// break.
class ReferenceLines
{
public:
    // m_hard starts as one empty line, so it is cleared first. Each piece up to the next CR LF
    // becomes a hard line, and the rest after the last CR LF becomes the final element.
    // "a\r\nb\r\n" gives {"a", "b", ""}, "a\r\nb" gives {"a", "b"}, and an empty text gives {""}.
    explicit ReferenceLines(std::string_view bytes)
    {
        m_hard.clear();
        for (std::size_t at = 0;;) {
            const std::size_t end = bytes.find("\r\n", at);
            m_hard.emplace_back(bytes.substr(at, end == std::string_view::npos ? end : end - at));
            if (end == std::string_view::npos)
                break;
            at = end + 2;
        }
    }

    // Relies on m_hard never being empty. {"a", "b", ""} counts 2, {"a", "b"} also counts 2, and
    // {""} counts 0.
    int count() const { return int(m_hard.size()) - (m_hard.back().empty() ? 1 : 0); }

    // The inverse of the constructor: an empty last element comes out as the trailing CR LF.
    std::string bytes() const
    {
        std::string text;
        for (std::size_t i = 0; i < m_hard.size(); ++i)
            text += (i > 0 ? "\r\n" : "") + m_hard[i];
        return text;
    }

    // An index from 0 to size - 1 goes in front of that element, so with a final break an insert
    // at count lands before the empty marker and the break stays. Without a final break, only
    // index size appends after the last line. Any other index is ignored. On the empty text {""},
    // insert(0, "x") gives {"x", ""}, that is "x" CR LF.
    void insert(int i, const std::string &s)
    {
        const int size = int(m_hard.size());
        if (i >= 0 && i < size)
            m_hard.insert(m_hard.begin() + i, s);
        else if (i == size && !m_hard.back().empty())
            m_hard.push_back(s);
    }

    // Removing the last real line of a text without a final break clears it instead, so the break
    // before it stays as a final break: {"a", "b"} becomes {"a", ""}. With a final break, {"a",
    // "b", ""}, remove(1) erases "b" and gives the same bytes. remove(2) clears the already empty
    // marker and changes nothing, as does any index past it.
    void remove(int i)
    {
        const int size = int(m_hard.size());
        if (i >= 0 && i + 1 < size)
            m_hard.erase(m_hard.begin() + i);
        else if (i + 1 == size)
            m_hard.back().clear();
    }

    // Moves block k to place j, counting from 1. A block runs from a separator line up to the next
    // one or the end; lines before the first separator belong to none. With {T, S, q1, S, q2} the
    // separators sit at 1 and 3, with the end at 5. move(1, 2) cuts {S, q1}, leaving 1 and the end
    // at 3, and inserts at 3, giving {T, S, q2, S, q1}.
    void move(int k, int j)
    {
        std::vector<std::string> lines = m_hard;
        // The final-break marker is set aside so the last block ends at the last real line; it
        // goes back on at the end.
        const bool finalBreak = lines.back().empty();
        if (finalBreak)
            lines.pop_back();
        // Captures lines by reference, so the second call sees the text after the cut.
        const auto separators = [&lines] {
            std::vector<std::size_t> found;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i] == S)
                    found.push_back(i);
            }
            // The end of the text acts as one more boundary, so at holds blocks + 1 entries.
            found.push_back(lines.size());
            return found;
        };
        std::vector<std::size_t> at = separators();
        const int blocks = int(at.size()) - 1;
        // Places out of range, or equal ones, leave the text as it is.
        if (k < 1 || j < 1 || k > blocks || j > blocks || k == j)
            return;
        const std::vector<std::string> block(lines.begin() + long(at[std::size_t(k - 1)]),
                                             lines.begin() + long(at[std::size_t(k)]));
        lines.erase(lines.begin() + long(at[std::size_t(k - 1)]), lines.begin() + long(at[std::size_t(k)]));
        at = separators();
        // Down: after old block j, now block j - 1; up: in front of block j. Both begin at
        // the (j - 1)-th separator.
        lines.insert(lines.begin() + long(at[std::size_t(j - 1)]), block.begin(), block.end());
        // Rebuilding through the bytes keeps m_hard equal to the split of its own text.
        if (finalBreak)
            lines.emplace_back();
        *this = ReferenceLines(join(lines));
    }

    // Appends a separator, the question lines, "---" and the answer lines after the last real
    // line, and keeps whether the text had a final break. An empty text first becomes one empty
    // line with a final break, {"", ""}, so the new separator comes second and the result ends in
    // CR LF.
    void add(const Block &block)
    {
        if (count() == 0)
            insert(0, "");
        std::vector<std::string> lines = m_hard;
        const bool finalBreak = lines.back().empty();
        if (finalBreak)
            lines.pop_back();
        lines.push_back(S);
        lines.insert(lines.end(), block.question.begin(), block.question.end());
        lines.push_back(D);
        lines.insert(lines.end(), block.answer.begin(), block.answer.end());
        if (finalBreak)
            lines.emplace_back();
        *this = ReferenceLines(join(lines));
    }

    // Searches the bytes, CR LF included, and resumes after each inserted replacement, so a
    // replacement is never matched again. Replacing "a" by "ab" in "aa" gives "aba"; the search
    // goes on from 2 and ends at "abab" with 2 found. A replacement holding CR LF adds hard lines
    // once the bytes are split again.
    int replaceAll(const std::string &term, const std::string &with)
    {
        std::string text = bytes();
        int found = 0;
        for (std::size_t at = text.find(term); at != std::string::npos;
             at = text.find(term, at + with.size()), ++found)
            text.replace(at, term.size(), with);
        *this = ReferenceLines(text);
        return found;
    }

    // Counts separator lines only, so the part before the first separator adds nothing.
    int blocks() const
    {
        int found = 0;
        for (int i = 0; i < count(); ++i)
            found += m_hard[std::size_t(i)] == S ? 1 : 0;
        return found;
    }

private:
    // Works like bytes(), but on a line list under construction; an empty last element turns into
    // a final break.
    static std::string join(const std::vector<std::string> &lines)
    {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i > 0 ? "\r\n" : "") + lines[i];
        return text;
    }

    // Starts as the empty text. No member removes the last element, and count() and the back()
    // calls depend on that.
    std::vector<std::string> m_hard{std::string()};
};

// Builds a test text from its lines; the final break is asked for as a flag rather than stored as
// an empty last line.
std::string join(const std::vector<std::string> &lines, bool finalBreak)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\r\n" : "") + lines[i];
    return finalBreak ? text + "\r\n" : text;
}

// Clearing the undo stacks keeps a later undo from taking back the set text itself.
void setText(Memo &memo, const std::string &bytes)
{
    memo.setPlainText(QString::fromStdString(bytes));
    memo.document()->clearUndoRedoStacks();
}

// Each value names one edit on the last line, just past it, or on the first and last blocks.
enum class EndOp { InsertBeforeLast, InsertEmptyBeforeLast, InsertAtCount, AppendEmpty, RemoveLast,
                   RemoveAtCount, FirstToLast, LastToFirst, OneDownToLast, AddWithBlanks };

// Runs op on lines and on the model alike.
void apply(EndOp op, Lines &lines, ReferenceLines &model)
{
    // Both values are read from the model before the edit, so the text side and the model get the
    // same arguments.
    const int count = model.count();
    const int last = model.blocks();
    // Blank lines in both halves, including the first line of the answer.
    const Block blanks{{"q", "", "q2"}, {"", "a", "", "a2"}};
    switch (op) {
    case EndOp::InsertBeforeLast:
        lines.insert(count - 1, "x");
        model.insert(count - 1, "x");
        break;
    case EndOp::InsertEmptyBeforeLast:
        lines.insert(count - 1, "");
        model.insert(count - 1, "");
        break;
    case EndOp::InsertAtCount:
        lines.insert(count, "x");
        model.insert(count, "x");
        break;
    // Appending must match an insert at the count.
    case EndOp::AppendEmpty:
        lines.append("");
        model.insert(count, "");
        break;
    // With or without a final break, the text ends in CR LF after the line before: "a\r\nb" and
    // "a\r\nb\r\n" both become "a\r\n".
    case EndOp::RemoveLast:
        lines.remove(count - 1);
        model.remove(count - 1);
        break;
    // Changes nothing on the model either way. Without a final break the index is past the end;
    // with one, remove clears the already empty marker.
    case EndOp::RemoveAtCount:
        lines.remove(count);
        model.remove(count);
        break;
    case EndOp::FirstToLast:
        MoveBlock(lines, 1, last);
        model.move(1, last);
        break;
    case EndOp::LastToFirst:
        MoveBlock(lines, last, 1);
        model.move(last, 1);
        break;
    // The texts hold two or three blocks, so last - 1 is a valid place.
    case EndOp::OneDownToLast:
        MoveBlock(lines, last - 1, last);
        model.move(last - 1, last);
        break;
    case EndOp::AddWithBlanks:
        AddBlock(lines, blanks);
        model.add(blanks);
        break;
    }
}

} // namespace

// Lets EndOp serve as a QTest data column.
Q_DECLARE_METATYPE(EndOp)

class TestLineModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endOfText_data();
    void endOfText();
    void randomEditsKeepEveryLine();
};

// Three texts, each with and without a final break, times ten operations: 60 rows.
void TestLineModel::endOfText_data()
{
    QTest::addColumn<std::vector<std::string>>("lines");
    QTest::addColumn<bool>("finalBreak");
    QTest::addColumn<EndOp>("op");

    // Each text ends inside its last block's answer and holds blank lines next to separators.
    const std::vector<std::pair<const char *, std::vector<std::string>>> texts{
        {"a blank line inside the last block",
         {"Title", S, "Q1", D, "A1", "", "A1 second paragraph", S, "Q2", D, "A2"}},
        {"blank lines ending a block and opening an answer",
         {"T", S, "q1", D, "a1", "", S, "q2", D, "", "a2"}},
        {"three blocks, blank lines in each",
         {"T", S, "", "q1", D, "", S, "q2", "", D, "a2", "", "", S, "q3", D, "", "a3"}},
    };
    const std::vector<std::pair<const char *, EndOp>> ops{
        {"insert before the last line", EndOp::InsertBeforeLast},
        {"insert an empty line before the last", EndOp::InsertEmptyBeforeLast},
        {"insert at the count", EndOp::InsertAtCount},
        {"append an empty line", EndOp::AppendEmpty},
        {"remove the last line", EndOp::RemoveLast},
        {"remove at the count", EndOp::RemoveAtCount},
        {"move the first block to the last place", EndOp::FirstToLast},
        {"move the last block to the first place", EndOp::LastToFirst},
        {"move a block down one place to the last", EndOp::OneDownToLast},
        {"add a block with blank lines", EndOp::AddWithBlanks},
    };
    for (const auto &[textName, lines] : texts) {
        for (const bool finalBreak : {false, true}) {
            for (const auto &[opName, op] : ops) {
                QTest::addRow("%s, %s: %s", textName, finalBreak ? "final break" : "no final break",
                              opName)
                    << lines << finalBreak << op;
            }
        }
    }
}

// Each operation gives the model's bytes in the text area and in the buffer, and in the text
// area one undo gives back the original.
void TestLineModel::endOfText()
{
    QFETCH(std::vector<std::string>, lines);
    QFETCH(bool, finalBreak);
    QFETCH(EndOp, op);

    const std::string original = join(lines, finalBreak);
    ReferenceLines model(original);
    // The buffer gets a model of its own, since apply changes the model it is given; model is kept
    // for the text area.
    LineBuffer buffer(original);
    ReferenceLines bufferModel(original);
    apply(op, buffer, bufferModel);
    QCOMPARE(buffer.text(), bufferModel.bytes());

    Memo memo;
    setText(memo, original);
    {
        // The step ends when oneStep leaves the braces, before the text is checked and undone, so
        // the whole operation is one undo.
        const Memo::UndoStep oneStep(memo);
        apply(op, memo, model);
    }
    QCOMPARE(memo.textCopy().text(), model.bytes());
    QCOMPARE(memo.count(), model.count());
    // An operation that left the bytes unchanged is not undone.
    if (model.bytes() != original) {
        memo.undo();
        QCOMPARE(memo.textCopy().text(), original);
    }
}

// Random texts of blocks with blank lines, most without a final break, edited by line
// operations, moves, added blocks and Replace all, mostly near the end; now and then a step
// is undone. After every step the text area, the buffer and the model hold the same bytes.
void TestLineModel::randomEditsKeepEveryLine()
{
    // A fixed seed gives the same texts and steps on every run, so a failure repeats.
    QRandomGenerator random(20261213);
    // The two empty strings make a blank line twice as likely as any other piece.
    const std::vector<std::string> pool{"", "", "a", "ab e", "e", "b a", D};
    const std::vector<std::string> terms{"a", "e", "ab", " ", "b"};
    // "\n" breaks the line where it goes in, as CR LF in the bytes.
    const std::vector<std::string> replacements{"", "x", "ee", "a b", "y\n"};
    const auto pick = [&random](const std::vector<std::string> &from) {
        return from[std::size_t(random.bounded(int(from.size())))];
    };
    // One text area serves every round; setText replaces its text and its undo history.
    Memo memo;
    for (int round = 0; round < 150; ++round) {
        // "T", then 1 to 4 blocks, each a separator followed by 1 to 5 pool lines.
        std::vector<std::string> lines{"T"};
        for (int b = random.bounded(1, 5); b > 0; --b) {
            lines.push_back(S);
            for (int n = random.bounded(1, 6); n > 0; --n)
                lines.push_back(pick(pool));
        }
        // The last line must not be empty, so a final break comes only from join.
        while (lines.back().empty())
            lines.pop_back();
        // One text in four gets a final break.
        const std::string original = join(lines, random.bounded(4) == 0);
        ReferenceLines model(original);
        LineBuffer buffer(original);
        setText(memo, original);

        for (int step = 0; step < 60; ++step) {
            const std::string before = model.bytes();
            const int count = model.count();
            const int blocks = model.blocks();
            // Ranges from max(0, count - 3) over four more indices. With count 10 it picks 7 to
            // 11: 10 appends, and 11 lies past the end and changes nothing on the model.
            const int near = std::max(0, count - 3) + random.bounded(5);
            const std::string line = pick(pool);
            bool undoable = true;
            // Held by pointer so the undo step can be ended on purpose before the checks.
            auto oneStep = std::make_unique<Memo::UndoStep>(memo);
            // Values 2 and 3 both move, so moves come twice as often as inserts; 5 and 6 go to
            // Replace all.
            switch (random.bounded(7)) {
            case 0:
                memo.insert(near, line);
                buffer.insert(near, line);
                model.insert(near, line);
                break;
            case 1:
                memo.remove(near);
                buffer.remove(near);
                model.remove(near);
                break;
            case 2:
            case 3: {
                // k may be blocks + 1, one past the last block, which the model ignores. Half the
                // time j is the last block.
                const int k = random.bounded(1, blocks + 2);
                const int j = random.bounded(2) == 0 ? blocks : random.bounded(1, blocks + 2);
                MoveBlock(memo, k, j);
                MoveBlock(buffer, k, j);
                model.move(k, j);
                break;
            }
            case 4: {
                const Block block{{pick(pool), pick(pool)}, {pick(pool), pick(pool), pick(pool)}};
                AddBlock(memo, block);
                AddBlock(buffer, block);
                model.add(block);
                break;
            }
            // Replace all runs on the text area and the model only; the buffer is then rebuilt
            // from the model's bytes.
            default: {
                const std::string term = pick(terms);
                const std::string with = pick(replacements);
                const int replaced = memo.replaceAll(TextSearch(QString::fromStdString(term), {Qt::CaseSensitive}),
                                                     QString::fromStdString(with));
                const std::string bytes = with == "y\n" ? "y\r\n" : with;
                QCOMPARE(replaced, model.replaceAll(term, bytes));
                buffer = LineBuffer(model.bytes());
                // With no match there is no step to undo.
                undoable = replaced > 0;
                break;
            }
            }
            // Ends the undo step, so its edit is complete before the comparisons.
            oneStep.reset();
            QCOMPARE(memo.textCopy().text(), model.bytes());
            QCOMPARE(buffer.text(), model.bytes());
            QCOMPARE(memo.count(), model.count());
            // One changed step in eight is undone. The model and the buffer are then reset to the
            // text before it, so all three go on from the same bytes.
            if (undoable && model.bytes() != before && random.bounded(8) == 0) {
                memo.undo();
                QCOMPARE(memo.textCopy().text(), before);
                model = ReferenceLines(before);
                buffer = LineBuffer(before);
            }
        }
    }
}

QTEST_MAIN(TestLineModel)
#include "tst_linemodel.moc"
