// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/importtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

#include <algorithm>
#include <ctime>
#include <string>

// Data-driven QTest cases for readPlainText: each *_data slot fills rows, and the slot of the same
// name fetches each row and checks one property of the result, such as the question outline, the
// first answer, the title, behaviour on malformed bytes, or how reading time grows with input
// size.
class TestImportText : public QObject
{
    Q_OBJECT

private slots:
    void questions_data();
    void questions();
    void answers_data();
    void answers();
    void title_data();
    void title();
    void hostile_data();
    void hostile();
    void linearTime_data();
    void linearTime();
};

namespace {

// Flattens entries into one string each, so an expected QStringList can show both kind and text: a
// Section "1. General" becomes "# 1. General", while a question stays as is. Answers are left out,
// so only question text and section status are compared.
QStringList outline(const ImportedFaq &faq)
{
    QStringList lines;
    for (const ImportedEntry &e : faq.entries) {
        const QString text = QString::fromStdString(e.question);
        lines << (e.kind == ImportedEntry::Kind::Section ? "# " + text : text);
    }
    return lines;
}

// Builds the piece concatenated the given number of times; for example "a\n" and 3 give
// "a\na\na\n". Reserving the final size up front means the string is not regrown while it is
// built.
std::string repeated(const std::string &piece, int times)
{
    std::string out;
    out.reserve(piece.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Reads the same text three times and keeps the fastest run, so a single stall on a busy machine
// does not decide the result. Starting from 1e9 lets the first run always replace it.
double secondsToRead(const std::string &text)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const std::clock_t start = std::clock();
        const ImportedFaq faq = readPlainText(text);
        // std::clock counts processor time in ticks, so dividing by CLOCKS_PER_SEC gives seconds.
        best = std::min(best, double(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

} // namespace

// Most rows start with "T\n\n" so that the first line is taken as the title (see title_data) and
// does not become an entry.
void TestImportText::questions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Dot, closing paren, enclosing parens, a letter after the number and a dotted number each
    // count as a question number.
    QTest::newRow("numbering styles")
        << "T\n\n1. Why?\nA.\n\n2) How?\nB.\n\n(3) Where?\nC.\n\n3b. When?\nD.\n\n4.1 Who?\nE.\n"
        << QStringList{"1. Why?", "2) How?", "(3) Where?", "3b. When?", "4.1 Who?"};
    // A numbered line with no answer, followed by entries numbered one level deeper, becomes a
    // Section.
    QTest::newRow("numbered sections above their questions")
        << "T\n\n1. General\n\n1.1 What is it?\nA thing.\n\n1.2 Why?\nBecause.\n\n2. Usage\n\n2.1 How?\nSo.\n"
        << QStringList{"# 1. General", "1.1 What is it?", "1.2 Why?", "# 2. Usage", "2.1 How?"};
    // "2000 people" and "3 keys" sit inside indented answers and have nothing numbered below them,
    // so neither becomes a section or a question.
    QTest::newRow("bare numbers head the parts numbered below them only")
        << "T\n\n1 Getting started\n\n1.1 What is it?\n\n   A tool. In\n   2000 people used it.\n\n"
           "2 Keys\n\n2.1 Why?\n   3 keys\n   are missing.\n"
        << QStringList{"# 1 Getting started", "1.1 What is it?", "# 2 Keys", "2.1 Why?"};
    // Unlike the row above, 1.2 has its own answer, so it stays a question even though 1.2.1
    // follows it.
    QTest::newRow("a parent with its own answer is a question")
        << "T\n\n1.2 Where is it?\nOn the site.\n\n1.2.1 Are there mirrors?\nYes.\n"
        << QStringList{"1.2 Where is it?", "1.2.1 Are there mirrors?"};
    QTest::newRow("questions numbered under their part, indented, past its introduction")
        << "T\n\n1. Basics\n\n  1.1 What is it?\n\n  A tool. To port it:\n\n  1. copy the files\n  2. edit the config\n"
           "  3. build it\n\n  1.2 Why?\n\n  Because.\n\n2. Licence\n\n  It is free. Read on.\n\n  2.1 Can I sell it?\n\n  Yes.\n"
        << QStringList{"# 1. Basics", "1.1 What is it?", "1.2 Why?", "# 2. Licence", "2.1 Can I sell it?"};
    QTest::newRow("contents at the top, worded differently, skipped")
        << "T\n\nContents\n 1. What is a widget\n 2. How to start it?\n\n1. What is a widget?\nA thing.\n\n"
           "2. How do I start it?\nPress.\n"
        << QStringList{"1. What is a widget?", "2. How do I start it?"};
    // The 1., 2. and 3. inside the answer to 1.1 match numbers the contents list names, but must
    // not start new sections.
    QTest::newRow("a list inside an answer numbered as the parts the contents name")
        << "T\n\n1. Setup\n2. Usage\n3. Limits\n\n1. Setup\n\n1.1 Why is it slow?\n\nTwo causes:\n\n1. The disk is full.\n\n"
           "2. The cache is off.\n\n3. To turn it on, edit the file\n   and restart.\n\n1.2 Where is it?\n\nHere.\n\n"
           "2. Usage\n\n2.1 How do I run it?\n\nSo.\n\n3. Limits\n\n3.1 How big?\n\nHuge.\n"
        << QStringList{"# 1. Setup", "1.1 Why is it slow?", "1.2 Where is it?", "# 2. Usage", "2.1 How do I run it?",
                       "# 3. Limits", "3.1 How big?"};
    // Every part restarts its questions at 1., both in the contents and in the body.
    QTest::newRow("parts that each number their questions from one, under contents")
        << "T\n\n 1. Basics\n     1. Why?\n     2. How?\n 2. Usage\n     1. When?\n\n 1. Basics\n\n     1. Why?\n\n        So.\n\n"
           "     2. How?\n\n        Thus.\n\n 2. Usage\n\n     1. When?\n\n        Now.\n"
        << QStringList{"# 1. Basics", "1. Why?", "2. How?", "# 2. Usage", "1. When?"};
    QTest::newRow("numbers inside answers are not questions")
        << "T\n\n1. Why so many?\nIn the year\n2000 people came.\nSteps:\n\n1. Open\n2. Close\n\n"
           "    3. Indented\n\n2. Is it done?\nYes.\n"
        << QStringList{"1. Why so many?", "2. Is it done?"};
    QTest::newRow("indented numbered questions restart under sections")
        << "T\n\n 1. General\n\n     1. What is it?\n\n        A thing.\n\n     2. Licence terms\n\n        GPL.\n\n"
           " 2. Usage\n\n     1. How do I run it?\n\n        Steps:\n\n         1. Open it\n\n         2. Go\n"
        << QStringList{"# 1. General", "1. What is it?", "2. Licence terms", "# 2. Usage", "1. How do I run it?"};
    // The double space in "Section A:  Basics" comes out as one, and "A2) Where is" joins its
    // wrapped "it?".
    QTest::newRow("lettered numbers under named sections, contents skipped")
        << "T\n\nContents:\n\nSection A:  Basics\n\nA1) What is it?\nA2) Where is\n    it?\n\n----\n"
           "Section A:  Basics\n\nA1)  What is it?\n\nA shell.\n\nA2) Where is\n   it?\n\nHere.\n\n"
           "Section B:  Use\n\nB1) How?\n\nSo.\n"
        << QStringList{"# Section A: Basics", "A1) What is it?", "A2) Where is it?", "# Section B: Use", "B1) How?"};
    // Numbers may skip (4.3 then 4.10, then 5. with no 1 to 4); 5. still becomes a section because
    // 5.1 follows it.
    QTest::newRow("gaps in the numbering")
        << "T\n\n4.3. Why?\nA.\n\n4.10. How do I?\nB.\n\n5. Last\n\n5.1. What?\nC.\n"
        << QStringList{"4.3. Why?", "4.10. How do I?", "# 5. Last", "5.1. What?"};
    // Continuation lines are joined to the question with a single space, whether or not they are
    // indented.
    QTest::newRow("wrapped questions joined")
        << "T\n\n1.1 How do I make the widget\n    hum at night?\n\n    Pet it.\n\n"
           "1.2. My program dies. Valgrind reports\nleaks at exit.\n\nRelax.\n"
        << QStringList{"1.1 How do I make the widget hum at night?",
                       "1.2. My program dies. Valgrind reports leaks at exit."};
    // The question runs on for five lines until the line that holds its question mark.
    QTest::newRow("a sentence wrapped past three lines up to its question mark")
        << "T\n\n1. When it runs long, the reports\ncome late, because they are\nmade after the fact. Could it\n"
           "report the cause instead of the\neffect?\nNo.\n\n2. Why?\nSo.\n"
        << QStringList{"1. When it runs long, the reports come late, because they are made after the fact. Could it "
                       "report the cause instead of the effect?", "2. Why?"};
    // Lines indented under the question but less deeply than the tab-indented answer join the
    // question.
    QTest::newRow("hanging lines above an answer set further right")
        << "T\n\n1. The time is wrong.\n   It was right before.\n\n\tA known bug.\n\n2. It hangs at times.\n   Then it stops.\n"
           "   Not always.\n\n\tA lock.\n\n3. Why red?\n\n\tPaint.\n"
        << QStringList{"1. The time is wrong. It was right before.", "2. It hangs at times. Then it stops. Not always.",
                       "3. Why red?"};
    // Error text shown between a question and its answer joins the question; for "3. Do this:" the
    // command lines stay out of it.
    QTest::newRow("questions over the error they show")
        << "T\n\n1. It fails with this:\n    ld: cannot find -lc\n\nInstall libc.\n\n2. It dies like this:\n\n"
           "    Assertion failed.\n\n    In make.\n\nUpgrade make.\n\n3. Do this:\n\n   make\n   make install\n\n4. Why?\nSo.\n"
        << QStringList{"1. It fails with this: ld: cannot find -lc", "2. It dies like this: Assertion failed. In make.",
                       "3. Do this:", "4. Why?"};
    // "Q:" and "Question:" markers are dropped from the text, but "Q1." is kept as the start of
    // the question.
    QTest::newRow("Q and A pairs, numbered or not")
        << "T\n\nQ: Is it free?\nA: Yes.\nQ1. Really\nfree?\nA: Yes.\nQuestion: Sure?\nAnswer: Sure.\n"
        << QStringList{"Is it free?", "Q1. Really free?", "Sure?"};
    // The first run of unanswered Q: lines reads as a listing and is skipped; the outline takes
    // its text from the answered copies.
    QTest::newRow("listed Q: questions above the answered ones")
        << "T\n\nQ: Is it free?\nQ: Why?\nQ: How?\n\nAnswers\n\nQ: Is it free of charge?\nA: Yes.\n\nQ: Why?\nA: So.\n"
           "Q: How?\nA: Thus.\n"
        << QStringList{"Is it free of charge?", "Why?", "How?"};
    // Two Q. lines followed by one A. both remain questions.
    QTest::newRow("two questions sharing one answer")
        << "T\n\nQ. Why does it say sid\non testing?\n\nQ. Why does it say sid on unstable?\n\nA. Both.\n\nQ. How?\nA. So.\n"
        << QStringList{"Why does it say sid on testing?", "Why does it say sid on unstable?", "How?"};
    // In a mail digest, the questions come from the Subject: lines, and the line marked
    // "(contents)" is skipped.
    QTest::newRow("digest parts after a mail header")
        << "From: a@b\nSubject: comp.x FAQ\nNewsgroups: comp.x\n\n1.1) Why? (contents)\n\n"
           "Subject: 1.1) Why?\n\nBecause.\n\n---\n\nSubject: 1.2) How?\n\nThus.\n"
        << QStringList{"1.1) Why?", "1.2) How?"};
    // "Is that so?" is dropped because the line after it is not indented; the other two have
    // indented answers.
    QTest::newRow("bare questions with indented answers")
        << "T\n\nWhy is it slow?\n\n\tOld disk.\n\nIs that so?\nA line, not an answer.\n\nHow do I stop it?\n\tPress q.\n"
        << QStringList{"Why is it slow?", "How do I stop it?"};
    // A line underlined with "=" and followed by another underlined line becomes a section.
    QTest::newRow("underlined questions and sections")
        << "FAQ\n---\n\nGeneral\n=======\n\nWhy use it?\n===========\n\nBecause.\n"
        << QStringList{"# General", "Why use it?"};
    // "It crashes!" has no question mark but is kept because it is underlined like its neighbours.
    QTest::newRow("underlined under anchors, a statement among questions, a long line")
        << "FAQ\n---\n\nIntro.\n\n[[one]]\nWhy is the widget so slow when the disk is almost full and the cache is cold too?\n"
           "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n\nIt waits.\n\n"
           "[[two]]\nHow?\n~~~~\n\nSo.\n\n[[three]]\nIt crashes!\n~~~~~~~~~~~\n\nReport it.\n"
        << QStringList{"Why is the widget so slow when the disk is almost full and the cache is cold too?", "How?",
                       "It crashes!"};
    // The number and the underline together mark one entry, not two.
    QTest::newRow("numbered questions that are also underlined")
        << "T\n\n1. Why?\n-------\n\nBecause.\n\n2. How?\n-------\n\nSo.\n" << QStringList{"1. Why?", "2. How?"};
    // Q: text continues past a blank line up to the A: marker.
    QTest::newRow("Q: wrapped up to the answer marker, past a blank line")
        << "T\n\nQ: My disk is full. The widget\n   stops at night.\n\nA: Clean it.\n\nQ: Why? It is\n   late.\nA: So.\n"
        << QStringList{"My disk is full. The widget stops at night.", "Why? It is late."};
    // Full-width punctuation counts: the full-width comma, the ideographic comma and a plain comma
    // after a number, and the full-width question mark. Wrapped lines are joined with a space.
    QTest::newRow("full-width numbering and question marks, a comma after a number")
        << u"T\n\n1，什么是它？\n\n答。\n\n2, 为什么它\n很慢？\n\n答。\n\n3、如何？\n\n答。\n"_s
        << QStringList{u"1，什么是它？"_s, u"2, 为什么它 很慢？"_s, u"3、如何？"_s};
    // The underline starts in the column where the name starts, not in the column of the number.
    QTest::newRow("numbered parts underlined from their name's column")
        << "T\n===\n\n1. INSTALLING\n   ==========\n\nQ. How?\nA. So.\n\n2. USING\n   =====\n\nQ. Why?\nA. Because.\n"
        << QStringList{"# 1. INSTALLING", "How?", "# 2. USING", "Why?"};
    QTest::newRow("numbered sections set between rules")
        << "T\n\n-----\n1. General\n-----\n\n1.1. What is it?\nA thing.\n\n-----\n\n1.2. Why?\nBecause.\n\n"
           "-----\n2. Usage\n-----\n2.1. How?\nSo.\n"
        << QStringList{"# 1. General", "1.1. What is it?", "1.2. Why?", "# 2. Usage", "2.1. How?"};
    // Rules alone divide the entries: the first paragraph after each rule is the question.
    QTest::newRow("entries between rules")
        << "Intro.\n\n****\n\nKeys do not work.\n\nUse the map.\n\n****\n\nColours are wrong.\n\nSet TERM.\n\n****\n"
        << QStringList{"Keys do not work.", "Colours are wrong."};
    QTest::newRow("no questions") << "Just\nsome text.\n" << QStringList{};
}

void TestImportText::questions()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // toStdString gives UTF-8 and fromStdString reads UTF-8 back, so the full-width row survives
    // the round trip.
    QCOMPARE(outline(readPlainText(text.toStdString())), expected);
}

// Each row checks only the answer of the first entry.
void TestImportText::answers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");

    // The shared four-space indent is removed, so the six-space line keeps two spaces; the blank
    // line between paragraphs stays and the trailing newline goes.
    QTest::newRow("common indentation removed, inner kept")
        << "1. Q?\n\n    First.\n      inner\n\n    Last.\n" << "First.\n  inner\n\nLast.";
    // The tab reaches the same column on both lines, so only the four spaces after it are left
    // once the common indent is removed.
    QTest::newRow("tabs count to the next stop")
        << "1. Q?\n\tFirst.\n\t    more\n" << "First.\n    more";
    // Extra blanks after "A:" and the three-space indent of "second" are both removed, and the
    // hyphen rule ends the answer.
    QTest::newRow("answer marker and closing rule dropped")
        << "Q: Q?\nA:   First\n   second\n\n------\n\nQ: R?\nA: x\n" << "First\nsecond";
    QTest::newRow("CR LF lines") << "1. Q?\r\n  a\r\n  b\r\n" << "a\nb";
    QTest::newRow("numbered answer marker") << "Q4: Why is\n    it?\nA4: Because\n    so.\n" << "Because\nso.";
    QTest::newRow("a numbered question's underline left out")
        << "T\n\n1. Why?\n-------\n\nBecause.\n\n2. How?\n-------\n\nSo.\n" << "Because.";
}

// The QVERIFY stops the test before front() is called on an empty entry list.
void TestImportText::answers()
{
    QFETCH(QString, text);
    QFETCH(QString, answer);
    const ImportedFaq faq = readPlainText(text.toStdString());
    QVERIFY(!faq.entries.empty());
    QCOMPARE(QString::fromStdString(faq.entries.front().answer), answer);
}

void TestImportText::title_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    // Blank lines before the title and spaces around it are removed.
    QTest::newRow("first line with text") << "\n  The FAQ  \n\n1. Q?\n" << "The FAQ";
    QTest::newRow("subject of a mail header") << "Path: x\nSubject: The FAQ\n\nbody\n" << "The FAQ";
    // With no Subject: line, the title falls back to the first line.
    QTest::newRow("mail header only") << "Path: x\nFrom: y\n\n" << "Path: x";
    QTest::newRow("empty") << "" << "";
}

void TestImportText::title()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(readPlainText(text.toStdString()).title), title);
}

void TestImportText::hostile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The length 15 is given explicitly because the literal holds NUL bytes, which would otherwise
    // end it at the first byte.
    QTest::newRow("binary") << QByteArray("\0\xFF\r\r\n1.\0 ?\n\x80Q:\n", 15);
    QTest::newRow("markers without text") << QByteArray("1.\n(\n(1\n[2]\nQ:\nA:\nSubject:\n1.2.3.4.5.6 x?\n");
    // Both numbers are larger than a 64-bit integer can hold.
    QTest::newRow("numbers too long") << QByteArray("99999999999999999999. Why?\n1.99999999999. How?\n");
}

// Passes if reading finishes without a crash and every entry it returns has a question.
void TestImportText::hostile()
{
    QFETCH(QByteArray, bytes);
    const ImportedFaq faq = readPlainText(bytes.toStdString());
    for (const ImportedEntry &e : faq.entries)
        QVERIFY(!e.question.empty());
}

// Each shape read at two sizes: a quadratic reader takes 16 times as long at four times the
// size. Processor time, so that other work on the machine does not count.
void TestImportText::linearTime_data()
{
    QTest::addColumn<QString>("piece");

    QTest::newRow("one long line") << "x";
    QTest::newRow("short lines") << "a\n";
    QTest::newRow("numbered questions") << "1. Why?\nBecause.\n\n";
    QTest::newRow("repeated numbers") << "1. Why?\n";
    QTest::newRow("blank lines") << "\n";
    QTest::newRow("deepening numbers after blanks") << "\n\n\n   1. a\n";
    QTest::newRow("rules") << "****\nx\n";
    QTest::newRow("bare questions") << "\nWhy?\n  x\n";
}

void TestImportText::linearTime()
{
    QFETCH(QString, piece);
    // Large enough that a busy machine's noise stays small beside the reading itself.
    const int times = 1500000 / int(piece.size());
    // The prefix adds a title and one numbered question before the repeated pieces.
    const std::string start = "T\n\n1. First?\n\n";
    const double base = secondsToRead(start + repeated(piece.toStdString(), times));
    const double four = secondsToRead(start + repeated(piece.toStdString(), times * 4));
    // A linear reader takes about 4 times as long and a quadratic one about 16 times, so 8 lies
    // between them; the extra 0.1 s absorbs clock granularity when the base time is near zero.
    QVERIFY2(four < 8 * base + 0.1, qPrintable(QString("%1 s at n, %2 s at 4n").arg(base).arg(four)));
}

// No application object is created; none of these tests needs one.
QTEST_APPLESS_MAIN(TestImportText)
#include "tst_importtext.moc"
