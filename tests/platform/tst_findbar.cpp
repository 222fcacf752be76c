// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/files.h"
#include "tests/findcount.h"

#include "platform/dialogs.h"
#include "platform/findbar.h"
#include "platform/memo.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Keeps the error boxes instead of showing them.
class ErrorsKept : public Dialogs
{
public:
    // Every yes/no question is answered Cancel.
    Reply askYesNo(const QString &, const QString &) override { return Reply::Cancel; }
    // Picks the last button offered.
    int askChoice(const QString &, const QString &, const QStringList &buttons) override
    {
        return int(buttons.size()) - 1;
    }
    // Stores the error text instead of showing a box; the tests compare this list.
    void showError(const QString &, const QString &text) override { errors << text; }
    void showInformation(const QString &, const QString &) override {}
    // No file is ever chosen.
    std::optional<FileDialogResult> runFileDialog(const FileDialogRequest &) override { return {}; }

    QStringList errors;
};

} // namespace

class TestFindBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test's dialogs go to m_dialogs; cleanup uninstalls them and clears the errors kept.
    void init() { Dialogs::install(&m_dialogs); }
    void cleanup()
    {
        Dialogs::install(nullptr);
        m_dialogs.errors.clear();
    }
    void replacingPastCapacityShowsTheErrorBox();
    void tintsCoverTheMatchesInView_data();
    void tintsCoverTheMatchesInView();
    void replaceAll_data();
    void replaceAll();
    void tooComplexPatternChangesNothing();
    void longTextSearchedInSlices();
    void countFollowsEdits_data();
    void countFollowsEdits();
    void namedForScreenReaders();
    void stepsInALongLineAsInTheWholeText_data();
    void stepsInALongLineAsInTheWholeText();

private:
    ErrorsKept m_dialogs;
};

void TestFindBar::replacingPastCapacityShowsTheErrorBox()
{
    Memo memo(nullptr, 12);
    memo.setPlainText(u"cat\ncat"_s);
    memo.setModified(false);
    FindBar bar(&memo);
    QSignalSpy changes(&memo, &Memo::changed);
    bar.open(FindMode::Replace);
    QTest::keyClicks(bar.findField, u"cat"_s);
    QTest::keyClicks(bar.replaceField, u"tigress!"_s);

    // Replacing both "cat"s with "tigress!" is refused with the capacity error, and so is
    // replacing just one; the checks after show a refused replace leaves the text, the changed()
    // signal, the modified flag and the undo stack untouched.
    QTest::mouseClick(bar.replaceAllButton, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors, QStringList{u"Text exceeds memo capacity."_s});
    QTest::mouseClick(bar.replaceButton, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors.size(), 2);
    // textCopy gives the text with CRLF line ends.
    QCOMPARE(memo.textCopy().text(), "cat\r\ncat");
    QCOMPARE(changes.count(), 0);
    QVERIFY(!memo.isModified());
    QVERIFY(!memo.document()->isUndoAvailable());

    bar.replaceField->setText(u"tiger"_s);
    // The shorter "tiger" fits, and the selected first "cat" is replaced.
    QTest::mouseClick(bar.replaceButton, Qt::LeftButton);
    QCOMPARE(memo.textCopy().text(), "tiger\r\ncat");
    // After a replace the next match is selected.
    QCOMPARE(memo.textCursor().selectedText(), u"cat"_s);
}

// Search options as a column of test data; setOptions copies each field to the bar's check box of
// the same name.
struct Options
{
    bool matchCase = false;
    bool wholeWords = false;
    bool regularExpression = false;
};
Q_DECLARE_METATYPE(Options)

namespace {

void setOptions(FindBar &bar, Options options)
{
    bar.matchCase->setChecked(options.matchCase);
    bar.wholeWords->setChecked(options.wholeWords);
    bar.regularExpression->setChecked(options.regularExpression);
}

} // namespace

void TestFindBar::replaceAll_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("matches");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("result");

    // Whole words skip a name joined to letters by ".", "-" or "_", but not a word at a
    // sentence's end.
    const QString text = u"Nobrex runs nobrex-cli on nobrexhost.\nSee nobrex (nobrex.h) and Nobrex_2, nobrex."_s;
    // Case-insensitive "nobrex" occurs 7 times: Nobrex, nobrex-cli, nobrexhost, nobrex, nobrex.h,
    // Nobrex_2 and the last nobrex.
    QTest::newRow("plain") << u"nobrex"_s << Options{} << text << 7 << u"Lexa"_s
                           << u"Lexa runs Lexa-cli on Lexahost.\nSee Lexa (Lexa.h) and Lexa_2, Lexa."_s;
    // Only three stand alone: the first word, the one after "See" and the one before the final
    // period.
    QTest::newRow("whole words") << u"nobrex"_s << Options{false, true} << text << 3 << u"Lexa"_s
                                 << u"Lexa runs nobrex-cli on nobrexhost.\nSee Lexa (nobrex.h) and Nobrex_2, Lexa."_s;
    // Matching case drops the capitalised first word, leaving 2.
    QTest::newRow("whole words, case") << u"nobrex"_s << Options{true, true} << text << 2 << u"lexa"_s
                                       << u"Nobrex runs nobrex-cli on nobrexhost.\nSee lexa (nobrex.h) and Nobrex_2, lexa."_s;
    // "café" is not the whole word "caf" since é is a letter; "CAF" matches without case, so 2.
    QTest::newRow("whole words, accents") << u"caf"_s << Options{false, true} << u"caf café CAF"_s << 2 << u"x"_s
                                          << u"x café x"_s;
    QTest::newRow("captures") << u"(\\w+)-(\\w+)"_s << Options{false, false, true} << u"ab-cd, ef-gh"_s << 2
                              << u"\\2_\\1 \\\\ \\0"_s << u"cd_ab \\ ab-cd, gh_ef \\ ef-gh"_s;
    // no\w* takes Nobrex_2 and nobrexhost whole, "_" being a word character, but not nobrex-cli or
    // nobrex.h: 5.
    QTest::newRow("pattern, whole words") << u"no\\w*"_s << Options{false, true, true} << text << 5 << u"X"_s
                                          << u"X runs nobrex-cli on X.\nSee X (nobrex.h) and X, X."_s;
    // ^ matches at the start of each line, not only of the text.
    QTest::newRow("anchors are lines") << u"^\\w"_s << Options{true, false, true} << u"ab\ncd"_s << 2 << u"_"_s
                                       << u"_b\n_d"_s;
    // \s does not reach across the line break, so nothing matches.
    QTest::newRow("no match across lines") << u"b\\s+c"_s << Options{false, false, true} << u"ab\ncd"_s << 0
                                           << u"_"_s << u"ab\ncd"_s;
    QTest::newRow("lazy, empty first") << u"a?\?"_s << Options{false, false, true} << u"a b a"_s << 2
                                       << u"<\\0>"_s << u"<a> b <a>"_s;
    // The empty matches of x* are skipped; only "xx" counts.
    QTest::newRow("empty matches skipped") << u"x*"_s << Options{false, false, true} << u"axxb"_s << 1 << u"y"_s
                                           << u"ayb"_s;
    // An unbalanced parenthesis: no matches, no change, and the parse error as the note.
    QTest::newRow("invalid pattern") << u"(ab"_s << Options{false, false, true} << u"(ab"_s << 0 << u"x"_s
                                     << u"(ab"_s;
}

void TestFindBar::replaceAll()
{
    QFETCH(QString, term);
    QFETCH(Options, options);
    QFETCH(QString, text);
    QFETCH(int, matches);
    QFETCH(QString, with);
    QFETCH(QString, result);

    Memo memo;
    memo.setPlainText(text);
    FindBar bar(&memo);
    bar.open(FindMode::Replace);
    setOptions(bar, options);
    QTest::keyClicks(bar.findField, term);
    QTest::keyClicks(bar.replaceField, with);
    QCOMPARE(shownCount(bar.countLabel), matches);
    // "(ab" is the only invalid term among the rows.
    const bool valid = term != u"(ab"_s;
    // The find field is tinted when the term is invalid or finds nothing.
    QCOMPARE(bar.findField->palette().color(QPalette::Base) != bar.palette().color(QPalette::Base),
             !valid || matches == 0);
    QCOMPARE(bar.noteLabel->text() == u"missing closing parenthesis at character 4"_s, !valid);

    QTest::mouseClick(bar.replaceAllButton, Qt::LeftButton);
    QCOMPARE(memo.toPlainText(), result);
    if (valid)
        QCOMPARE(bar.noteLabel->text(), matches == 1 ? u"1 replaced"_s : u"%1 replaced"_s.arg(matches));
    // One at a time gives the same.
    memo.setPlainText(text);
    memo.moveCursor(QTextCursor::Start);
    // Selects the first match, so each Replace click replaces it and selects the next.
    bar.findNext();
    for (int i = 0; i < matches; ++i)
        QTest::mouseClick(bar.replaceButton, Qt::LeftButton);
    QCOMPARE(memo.toPlainText(), result);
    // No row may open an error box.
    QVERIFY(m_dialogs.errors.isEmpty());
}

// The engine gives up on the second line; Find and Replace all say so alike, and the first
// line, which matches, is left as it is.
void TestFindBar::tooComplexPatternChangesNothing()
{
    const QString text = u"aaa\n"_s + QString(40, u'a') + u"b\naaa"_s;
    Memo memo;
    memo.setPlainText(text);
    FindBar bar(&memo);
    bar.open(FindMode::Replace);
    setOptions(bar, Options{false, false, true});
    // Nested quantifiers against 40 a's followed by "b" make the backtracking blow up on that
    // line.
    QTest::keyClicks(bar.findField, u"(a+)+$"_s);
    QCOMPARE(bar.noteLabel->text(), u"Pattern too complex"_s);
    QVERIFY(bar.findField->palette().color(QPalette::Base) != bar.palette().color(QPalette::Base));
    QTest::keyClicks(bar.replaceField, u"x"_s);
    // Cleared so the next check shows Replace all sets the note itself.
    bar.noteLabel->clear();
    QTest::mouseClick(bar.replaceAllButton, Qt::LeftButton);
    QCOMPARE(bar.noteLabel->text(), u"Pattern too complex"_s);
    QCOMPARE(memo.toPlainText(), text);
    // Nothing was pushed on the undo stack.
    QVERIFY(!memo.document()->isUndoAvailable());
    QVERIFY(m_dialogs.errors.isEmpty());
}

// A long text is searched in slices between events: the match after the caret is selected,
// round the end when there is none, and the count is the whole text's, an edit made while it
// runs included.
void TestFindBar::longTextSearchedInSlices()
{
    QString text;
    for (int line = 0; line < 100000; ++line)
        text += line == 10 || line == 90000 ? u"a word here\n"_s : u"nothing to see here\n"_s;
    Memo memo;
    memo.setPlainText(text);
    FindBar bar(&memo);
    bar.show();
    bar.open(FindMode::Find);
    setOptions(bar, Options{false, false, true});
    const auto typeFrom = [&](int line) {
        memo.setTextCursor(QTextCursor(memo.document()->findBlockByNumber(line)));
        bar.findField->clear();
        // Pasted, so that no shorter term typed before has moved the caret.
        QGuiApplication::clipboard()->setText(u"(?<=\\s)wor"_s);
        QTest::keyClick(bar.findField, Qt::Key_V, Qt::ControlModifier);
    };
    typeFrom(50000);
    QTRY_COMPARE(bar.countLabel->text(), u"2 of 2"_s);
    QCOMPARE(memo.textCursor().blockNumber(), 90000);
    QCOMPARE(bar.noteLabel->text(), QString());

    typeFrom(95000);
    QTRY_COMPARE(bar.countLabel->text(), u"1 of 2"_s);
    QCOMPARE(memo.textCursor().blockNumber(), 10);
    QCOMPARE(bar.noteLabel->text(), u"Continued from the top"_s);

    QTest::keyClick(bar.findField, Qt::Key_Backspace);
    QTextCursor(memo.document()->findBlockByNumber(20000)).insertText(u"a word "_s);
    QTRY_COMPARE(shownCount(bar.countLabel), 3);
}

void TestFindBar::countFollowsEdits_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<Options>("options");
    QTest::newRow("plain") << u"one"_s << Options{};
    QTest::newRow("whole words") << u"one"_s << Options{false, true};
    QTest::newRow("pattern") << u"o\\w+e"_s << Options{false, false, true};
}

// The count kept from the lines each edit touched equals a count over the whole text.
void TestFindBar::countFollowsEdits()
{
    QFETCH(QString, term);
    QFETCH(Options, options);
    Memo memo;
    memo.setPlainText(u"one two one\nOne"_s);
    FindBar bar(&memo);
    bar.show();
    bar.open(FindMode::Find);
    setOptions(bar, options);
    QTest::keyClicks(bar.findField, term);
    // The reference search is always case-insensitive, like every row's options.
    const TextSearch search(term, {Qt::CaseInsensitive, options.wholeWords, options.regularExpression});

    // Pieces that complete, split or join matches, add line breaks or add a text of two lines.
    const QStringList pieces{u"one"_s, u"o"_s, u"ne"_s, u" "_s, u"\n"_s, u"x"_s, u"one\ntwo one"_s};
    // Random seed, printed with the step when the count goes wrong so the run can be replayed.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    for (int step = 0; step < 300; ++step) {
        QTextCursor cursor(memo.document());
        cursor.setPosition(int(rng.bounded(memo.document()->characterCount())));
        // Inserts are twice as likely as deletes of 0 to 4 characters or undos.
        switch (rng.bounded(4)) {
        case 0:
        case 1:
            cursor.insertText(pieces[rng.bounded(pieces.size())]);
            break;
        case 2:
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, int(rng.bounded(5)));
            cursor.removeSelectedText();
            break;
        case 3:
            memo.undo();
            break;
        }
        // The whole text searched anew gives the count the bar must show.
        const QString text = search.prepared(memo.document()->toRawText());
        std::vector<TextMatch> all;
        search.collect(text, all);
        if (shownCount(bar.countLabel) != int(all.size()))
            qWarning("seed %u, step %d", seed, step);
        QCOMPARE(shownCount(bar.countLabel), int(all.size()));
        // F3 finds in the text as it is now what a search of the whole text finds.
        const int from = int(rng.bounded(memo.document()->characterCount()));
        cursor.setPosition(from);
        memo.setTextCursor(cursor);
        bar.findNext();
        // Expected: the first match at or after from, else the first in the text, none when there
        // is none at all.
        const std::optional<TextMatch> next = all.empty() ? std::nullopt
            : search.next(text, from) ? search.next(text, from) : search.next(text, 0);
        QCOMPARE(memo.textCursor().hasSelection(), next.has_value());
        if (next) {
            QCOMPARE(memo.textCursor().selectionStart(), next->at);
            QCOMPARE(memo.textCursor().selectionEnd(), next->at + next->length);
        }
    }
}

void TestFindBar::namedForScreenReaders()
{
    Memo memo;
    FindBar bar(&memo);
    // Each widget and the accessible name it must report; the tool button is the find field's
    // clear button.
    const std::pair<QWidget *, QString> named[] = {
        {bar.findField, u"Find"_s},
        {bar.replaceField, u"Replace with"_s},
        {bar.closeButton, u"Close find bar"_s},
        {bar.findField->findChild<QToolButton *>(), u"Clear find field"_s},
    };
    for (const auto &[widget, name] : named) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }
}

void TestFindBar::tintsCoverTheMatchesInView_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("term");

    // 3400 matches of "a" on one wrapped line, far more than a 300-pixel-high view shows.
    QTest::newRow("a long line full of matches") << u"ab "_s.repeated(3400) << u"A"_s;
    // "jab" only occurs where one "abcdefghij" meets the next, 999 times, and some such matches
    // fall across a wrap.
    QTest::newRow("matches across the wraps") << u"abcdefghij"_s.repeated(1000) << u"jab"_s;
}

// The tints cover the matches on the display lines in the area and nothing else, each
// where the match is drawn, a match split by a wrap in two; a caret's area gets the tints
// of its own line only.
void TestFindBar::tintsCoverTheMatchesInView()
{
    QFETCH(QString, line);
    QFETCH(QString, term);

    Memo memo;
    memo.resize(400, 300);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setPlainText(u"Title\n"_s + line + u"\nlast"_s);
    memo.marks().setFindTerm(TextSearch(term, {Qt::CaseInsensitive}));
    const QTextBlock block = memo.document()->findBlockByNumber(1);

    const QRect page = memo.viewport()->rect();
    const QList<TextMarks::Tint> tints = memo.marks().tints(page);
    QVERIFY(!tints.isEmpty());
    // Fewer tints than matches: only lines in view are tinted.
    QVERIFY(tints.size() < line.count(term, Qt::CaseInsensitive));
    int whole = 0;
    for (const TextMarks::Tint &tint : tints) {
        QCOMPARE(tint.block, 1);
        QVERIFY(tint.box.intersects(page));
        QTextCursor start(block);
        start.setPosition(block.position() + tint.start);
        const QRect caret = memo.cursorRect(start);
        // Each tint's box starts where the caret for its first character is drawn.
        QCOMPARE(qRound(tint.box.left()), caret.left());
        QCOMPARE(qRound(tint.box.top()), caret.top());
        whole += tint.length == term.size() ? 1 : 0;
        // The piece is part of a match: it and the characters around it spell the term.
        const QString around = line.mid(tint.start - (term.size() - tint.length), 2 * term.size());
        QVERIFY(around.contains(line.mid(tint.start, tint.length), Qt::CaseInsensitive));
    }
    QVERIFY(whole > 0);
    // With a term longer than one character, at least one match is split by a wrap into pieces
    // shorter than the term.
    if (term.size() > 1)
        QVERIFY(whole < tints.size());

    QTextCursor middle(block);
    // The caret rect at the middle tint's start covers one display line only.
    middle.setPosition(block.position() + int(tints.at(tints.size() / 2).start));
    const QRect caret = memo.cursorRect(middle);
    for (const TextMarks::Tint &tint : memo.marks().tints(caret))
        QCOMPARE(qRound(tint.box.top()), caret.top());
}

void TestFindBar::stepsInALongLineAsInTheWholeText_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("with");
    QTest::newRow("plain, matches that would overlap") << u"aa"_s << Options{} << u"aaab"_s << u"x"_s;
    QTest::newRow("plain, adjacent") << u"ab"_s << Options{} << u"ababc"_s << u"x"_s;
    QTest::newRow("pattern, runs") << u"a+"_s << Options{false, false, true} << u"aaa b "_s << u"<\\0>"_s;
    QTest::newRow("pattern, captures") << u"(\\w)(\\d)"_s << Options{false, false, true} << u"a1 b2c3 "_s
                                       << u"\\2\\1"_s;
    QTest::newRow("pattern, lookbehind") << u"(?<=x)a"_s << Options{false, false, true} << u"xaxab"_s << u"-"_s;
    QTest::newRow("pattern, anchors") << u"^Ti|a$|a(?= )"_s << Options{true, false, true} << u"ba ca"_s
                                      << u"[\\0]"_s;
}

// In a line shown in pieces, Find previous from the line's end selects what a search of the
// whole text backwards finds, and Replace replaces the selected match by what replacing every
// match of the line gives it; the count then is the whole text's again, and so is the rank of
// the match Find previous selects after it. The line holds thousands of matches, so that the
// count keeps them in more than one chunk.
void TestFindBar::stepsInALongLineAsInTheWholeText()
{
    QFETCH(QString, term);
    QFETCH(Options, options);
    QFETCH(QString, unit);
    QFETCH(QString, with);
    // "Ti" opens the line so the anchor row's ^Ti has a match; 40000 / unit.size() copies make a
    // line of about 40000 units, e.g. 10000 copies of "aaab".
    const QString line = u"Ti"_s + unit.repeated(40000 / unit.size());
    QString text = u"Title\n"_s + line + u"\nlast"_s;
    QTemporaryDir dir;
    writeFile(dir.filePath(u"long.txt"_s), text.toUtf8());
    Memo memo;
    memo.load(dir.filePath(u"long.txt"_s).toStdString());
    // Loaded from a file, the long line is shown in pieces, with cuts between shown and stored
    // positions.
    QVERIFY(memo.shown().showsPieces());
    FindBar bar(&memo);
    bar.show();
    bar.open(FindMode::Replace);
    setOptions(bar, options);
    QTest::keyClicks(bar.findField, term);
    QTest::keyClicks(bar.replaceField, with);
    const TextSearch search(term, {options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive,
                                   options.wholeWords, options.regularExpression});
    // Maps a position in the shown document to one in the text without cuts.
    const auto shownText = [&](int display) { return qsizetype(memo.shown().cuts().textPosition(std::size_t(display))); };
    // Waits for the count to finish before stepping.
    QTRY_VERIFY(!bar.countLabel->text().startsWith(u"Counting"_s));

    QTextCursor end(memo.document());
    // 6 is the length of "Title\n", so 6 + line.size() is the end of the long line.
    end.setPosition(memo.shown().shownAt(6 + line.size(), SoftCuts::Side::Before));
    memo.setTextCursor(end);
    qsizetype from = 6 + line.size();
    // The reference text has paragraph separators where the document ends blocks.
    const QString prepared = search.prepared(QString(text).replace(u'\n', QChar::ParagraphSeparator));
    for (int step = 0; step < 3; ++step) {
        // Each step expects the match before the previous one's start.
        const std::optional<TextMatch> expected = search.previous(prepared, from - 1);
        QVERIFY(expected);
        bar.findPrevious();
        const QTextCursor selected = memo.textCursor();
        QCOMPARE(shownText(selected.selectionStart()), expected->at);
        QCOMPARE(shownText(selected.selectionEnd()), expected->at + expected->length);
        from = expected->at;
    }

    std::vector<TextMatch> matches;
    std::vector<QString> replacements;
    // Matches and replacements for the long line alone; its offsets plus 6 are text offsets.
    search.replacements(search.prepared(line), with, matches, replacements);
    QVERIFY(matches.size() > 3);
    const TextMatch chosen = matches[matches.size() / 2];
    QTextCursor before(memo.document());
    // Caret at the chosen match's start, on the side after a cut, so findNext selects that match.
    before.setPosition(memo.shown().shownAt(6 + chosen.at, SoftCuts::Side::After));
    memo.setTextCursor(before);
    bar.findNext();
    QCOMPARE(shownText(memo.textCursor().selectionStart()), 6 + chosen.at);
    bar.replace();
    // The expected text gets the chosen match's own replacement.
    text.replace(6 + chosen.at, chosen.length, replacements[matches.size() / 2]);
    QCOMPARE(memo.shown().textWithoutCuts(), QString(text).replace(u'\n', QChar::ParagraphSeparator));
    std::vector<TextMatch> all;
    search.collect(search.prepared(memo.shown().textWithoutCuts()), all);
    QTRY_COMPARE(shownCount(bar.countLabel), int(all.size()));

    // The last separator ends the long line, before "last".
    const qsizetype lineEnd = memo.shown().textWithoutCuts().lastIndexOf(QChar::ParagraphSeparator);
    end.setPosition(memo.shown().shownAt(lineEnd, SoftCuts::Side::Before));
    memo.setTextCursor(end);
    bar.findPrevious();
    const qsizetype at = shownText(memo.textCursor().selectionStart());
    // The rank counts the matches starting at or before the selected one.
    const auto rank = std::count_if(all.begin(), all.end(), [&](const TextMatch &match) { return match.at <= at; });
    QCOMPARE(bar.countLabel->text(), u"%1 of %2"_s.arg(rank).arg(all.size()));
}

QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
