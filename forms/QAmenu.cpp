// SPDX-License-Identifier: GPL-3.0-or-later
#include "QAmenu.h"

#include "document/capacity.h"
#include "platform/dialogs.h"
#include "platform/editorjournal.h"
#include "platform/guard.h"
#include "platform/memo.h"
#include "platform/spelling.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

TQAForm *QAForm = nullptr;

namespace {

// What the user sees in the memo, as bytes of the text it goes into, whichever encoding the
// memo read its lines in.
std::vector<std::string> seenLines(const Memo &memo, Encoding into)
{
    std::vector<std::string> lines;
    const int count = memo.count();
    lines.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(into.encodeLine(memo.shown().lineText(i)));
    return lines;
}

} // namespace

TQAForm::TQAForm()
{
    QAForm = this;
    setWindowTitle(tr("FAQ Editor"));
    setFont(formFont());
    // Closing the editor must never end the program, nor its being open keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);

    MainMenu1 = menuBar();
    EditDone = MainMenu1->addAction(
        //: Accepts the edited question and answer.
        tr("&Ok"), this, guarded(this, &TQAForm::EditDoneClick));
    CancelBut = MainMenu1->addAction(tr("&Cancel"), this, guarded(this, &TQAForm::CancelButClick));

    createMemos();
    createSpellingKeys();

    Journal = new EditorJournal(*Question, *Answer);
    // Told after the edit that found it, never inside it.
    connect(Journal, &EditorJournal::failed, this, [this](const QString &why) noexcept {
        runGuarded([&] {
            Dialogs::current().showInformationOver(
                this, applicationTitle(),
                tr("Nobrex cannot keep a journal of what the editor holds (%1), so a crash would "
                   "lose what you type here from now on. Ok writes it into the text.")
                    .arg(why));
        });
    }, Qt::QueuedConnection);

    // A character kept by making the text typed here UTF-8 is kept in the document too: Ok
    // writes in the document's encoding.
    for (Memo *memo : {Question, Answer}) {
        connect(memo, &Memo::utf8Chosen, this, &TQAForm::utf8Chosen);
        connect(memo, &Memo::questionMarksChosen, this, &TQAForm::questionMarksChosen);
    }

    // Designed as a 503 by 335 window at (193, 130). Its frame takes 8 of the width and 46 of
    // the height with the caption and the menu bar, as the main window's design shows (492 by
    // 441 around 484 by 395): 495 by 289 remain below the menu bar, Answer 176 high of them.
    move(193, 130);
    resize(495, 289 + MainMenu1->sizeHint().height());
}

void TQAForm::createMemos()
{
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Question = new Memo(client);
    Question->marks().setScope(MarkScope::Separators);
    Question->setFixedHeight(113);
    Answer = new Memo(client);
    Question->setPlaceholderText(tr("Question"));
    Question->setAccessibleName(tr("Question"));
    Answer->setPlaceholderText(tr("Answer"));
    Answer->setAccessibleName(tr("Answer"));
    Answer->marks().setScope(MarkScope::Separators);
    // Filled from a block, each memo ends with the line break of the block's last line, shown
    // as an empty line after it; Ctrl+End goes to the end of that last line instead.
    for (Memo *memo : {Question, Answer})
        memo->setTextEnd(Memo::TextEnd::LastLine);
    layout->addWidget(Question);
    layout->addWidget(Answer, 1);
    setCentralWidget(client);
    setTabOrder(Question, Answer);
}

void TQAForm::createSpellingKeys()
{
    // F7 walks the misspelt words of the area the keyboard is in.
    auto *questionSpelling = new SpellMarks(Question, Spelling::shared());
    auto *answerSpelling = new SpellMarks(Answer, Spelling::shared(), TextShape::Answer);
    const auto walk = [=, this](QKeySequence keys, bool forward) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [=, this]() noexcept {
            runGuarded([&] {
                const bool inAnswer = Answer->hasFocus();
                SpellMarks *spelling = inAnswer ? answerSpelling : questionSpelling;
                if (forward ? spelling->goToNext() : spelling->goToPrevious())
                    (inAnswer ? Answer : Question)->setFocus();
            });
        });
    };
    walk(QKeySequence(Qt::Key_F7), true);
    walk(QKeySequence(Qt::SHIFT | Qt::Key_F7), false);
}

void TQAForm::showEditor()
{
    show();
    raise();
    activateWindow();
    // Whichever box had the keyboard last time, an edit starts at the end of the question:
    // after its last line, not after the line break that appending lines leaves behind it.
    QTextCursor end = Question->textCursor();
    end.setPosition(Question->lastLineEnd());
    Question->setTextCursor(end);
    Question->setFocus();
}

void TQAForm::journalEdit(const QString &document, const std::string &inherited)
{
    Journal->begin(document, EditItem, m_read ? readBlockBytes(*m_read) : std::string(), inherited);
}

void TQAForm::beginAdd(Memo &text, const QString &document)
{
    m_text = &text;
    takeLacking(text);
    EditItem = 0;
    m_read.reset();
    showEditor();
    journalEdit(document);
}

void TQAForm::restoreEdit(Memo &text, const QString &document, bool documentShown, int k,
                          const std::optional<Block> &read, const QString &question,
                          const QString &answer, const std::string &inherited)
{
    m_text = &text;
    Question->recover(question, text.textCopy().encoding());
    Answer->recover(answer, text.textCopy().encoding());
    EditItem = k;
    m_read = read;
    m_readDocumentShown = documentShown;
    showEditor();
    journalEdit(document, inherited);
}

void TQAForm::beginEdit(Memo &text, const QString &document, int k, const std::optional<Block> &read)
{
    m_text = &text;
    const Encoding encoding = text.textCopy().encoding();
    Question->textCopy().setEncoding(encoding);
    Answer->textCopy().setEncoding(encoding);
    takeLacking(text);
    const int firstAnswerLine = Answer->count();
    if (read) {
        appendLines(*Question, read->question);
        appendLines(*Answer, read->answer);
    }
    EditItem = k;
    m_read = read;
    m_readEncoding = encoding;
    m_readDocumentShown = true;
    showEditor();
    journalEdit(document);
    // The answer read shows from its first line, not from its end where appending left the
    // view; the caret goes to the end of its last line.
    QTextCursor end = Answer->textCursor();
    end.setPosition(Answer->lastLineEnd());
    Answer->setTextCursor(end);
    const QTextBlock first = Answer->document()->findBlockByNumber(firstAnswerLine);
    if (first.isValid())
        Answer->verticalScrollBar()->setValue(first.firstLineNumber());
}

void TQAForm::takeLacking(const Memo &text)
{
    Question->setLacking(text.lacking());
    Answer->setLacking(text.lacking());
}

void TQAForm::documentReplaced()
{
    m_readDocumentShown = false;
    Question->setLacking(Memo::Lacking::Ask);
    Answer->setLacking(Memo::Lacking::Ask);
}

std::optional<Block> TQAForm::readInTextEncoding() const
{
    const Encoding now = m_text ? m_text->textCopy().encoding() : m_readEncoding;
    if (!m_read || now == m_readEncoding)
        return m_read;
    const auto reencoded = [&](const std::vector<std::string> &lines) {
        std::vector<std::string> out;
        out.reserve(lines.size());
        for (const std::string &line : lines)
            out.push_back(now.encodeLine(m_readEncoding.decodeLine(line)));
        return out;
    };
    return Block{reencoded(m_read->question), reencoded(m_read->answer)};
}

std::optional<std::string> TQAForm::unwrittenBlock() const
{
    if (!isVisible() || !m_text || (Question->document()->isEmpty() && Answer->document()->isEmpty()))
        return std::nullopt;
    const Memo &text = *m_text;
    const Block held{seenLines(*Question, text.textCopy().encoding()), seenLines(*Answer, text.textCopy().encoding())};
    // A block opened and left as it was needs no copy while the text still holds it.
    const std::optional<Block> read = readInTextEncoding();
    if (read && held == *read && m_readDocumentShown && ReadBlock(text, EditItem) == read)
        return std::nullopt;
    return blockBytes(held);
}

void TQAForm::EditDoneClick()
{
    if (!m_text)
        return;
    Memo &text = *m_text;
    const std::optional<Block> read = readInTextEncoding();
    const bool unchangedSinceRead = EditItem > 0 && read && m_readDocumentShown
                                    && ReadBlock(text, EditItem) == read;
    // Asked before anything changes: Cancel leaves the text as it was and the editor open.
    const bool addedAsNew = EditItem > 0 && read && !unchangedSinceRead;
    if (addedAsNew && !confirmAddAsNew())
        throw EAbort();
    if (!text.confirmCharacters(Question->toPlainText() + QLatin1Char('\n') + Answer->toPlainText()))
        throw EAbort();
    const Block edited{seenLines(*Question, text.textCopy().encoding()), seenLines(*Answer, text.textCopy().encoding())};
    // Refused before the first line changes, so the text is never left half written.
    text.textCopy().requireRoom(unchangedSinceRead ? blockSize(text, EditItem) : TextSize{},
                     writtenSize(edited));
    {
        const Memo::UndoStep oneStep(text);
        if (!unchangedSinceRead || !WriteBlock(text, EditItem, edited))
            AddBlock(text, edited);
    }
    Question->clear();
    Answer->clear();
    close();
    if (addedAsNew)
        Q_EMIT blockAdded(text.questionIndex().entryCount() - 1);
}

bool TQAForm::confirmAddAsNew()
{
    QString question;
    if (m_read && !m_read->question.empty())
        question = m_readEncoding.decodeLine(m_read->question.front());
    return Dialogs::current().askChoice(
               applicationTitle(),
               tr("'%1' was changed in the text after you opened it. Add your edit as a new "
                  "block at the end?")
                   .arg(question),
               //: The button: add the edited question and answer as a new block.
               {tr("&Add"), tr("&Cancel")})
           == 0;
}

void TQAForm::CancelButClick()
{
    Question->clear();
    Answer->clear();
    close();
}

void TQAForm::FormClose(CloseAction &)
{
    Answer->clear();
    Question->clear();
    // Written back or dropped: either way nothing of it is to be recovered.
    Journal->end();
}

void TQAForm::closeEvent(QCloseEvent *event)
{
    CloseAction action = CloseAction::Hide;
    runGuarded([&] { FormClose(action); });
    event->accept();
}
