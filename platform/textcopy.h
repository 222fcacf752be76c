// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/capacity.h"
#include "document/capacityledger.h"
#include "document/softcuts.h"
#include "document/textstore.h"
#include "storage/journal.h"
#include "storage/safesave.h"
#include "encoding.h"
#include "storeedit.h"

#include <QStringView>

#include <functional>
#include <optional>
#include <string>

class QString;
class QTextDocument;

// A text area's own copy of its characters, U+2029 between lines, kept in step with every
// edit of its document: saving reads it here, since Qt offers no public way through its own
// buffer that is not a copy of the whole text or a search of its trees for every block. It
// also counts the text against the capacity, tells the journal of each edit and keeps the
// stamp of the file last loaded or saved.
class TextCopy
{
public:
    TextCopy(QTextDocument &document, std::size_t capacity, std::size_t lineCapacity);

    // Brings the copy, and its count, in step with an edit the document reports.
    void followEdit(int position, int charsRemoved);
    // The same for a document that shows long lines in pieces: the edit as the text sees it,
    // lines broken by LF in added.
    void followChange(std::size_t at, std::size_t removed, QStringView added);
    // The paragraph breaks the document shows that are no part of the text: the cuts of long
    // lines shown in pieces; none while cuts is null.
    void setCuts(const SoftCuts *cuts) { m_cuts = cuts; }
    // Whether the copy holds as many characters as the document; it always should.
    bool inStep() const;

    // While one lives, the document is being given text as a new one: the copy is filled
    // from text rather than read back, and nothing is told to the recorder.
    class Replacing
    {
    public:
        Replacing(TextCopy &copy, const QString &text);
        ~Replacing();
        Replacing(const Replacing &) = delete;
        Replacing &operator=(const Replacing &) = delete;

    private:
        TextCopy &m_copy;
    };

    // The encoding in which the text is bytes. setEncoding tells the encoding recorder;
    // takeEncoding, for a text that is replaced whole, does not.
    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding);
    void takeEncoding(Encoding encoding);

    // The whole text, CR LF between lines.
    std::string text() const;
    // Hands the text's bytes to sink a piece at a time: from the copy, or from the document
    // itself when the copy is out of step.
    void writeText(const TextSink &sink) const;
    // Whether the text, encoded, is these bytes.
    bool holds(std::string_view bytes) const;
    // Whether the file's bytes are the text's; false when it cannot be read.
    bool holdsFile(const std::string &fileName) const;
    // Throws EFCreateError or EWriteError. A copy found out of step is made whole again.
    void save(const std::string &fileName);
    // The text as it is now, for another thread to read while editing goes on.
    TextSnapshot snapshot() const { return m_store.snapshot(); }

    std::size_t capacity() const { return m_capacity; }
    // Throws EInvalidOperation "Text exceeds memo capacity" unless the text, with removed
    // taken out and added put in, stays within capacity.
    void requireRoom(TextSize removed, TextSize added);
    // The bytes text is saved as, by the one rule the whole text is counted by.
    std::size_t bytesOf(QStringView text) const;

    // Told of every edit the user or a command makes, before control returns to the event
    // loop; a load, a clear or a recovery replaces the whole text and is not told.
    // encodingChanged is told when the user makes the text UTF-8.
    void setRecorder(StoreEdit recorder, std::function<void(Encoding)> encodingChanged = {});
    // A whole edit records its pieces as More and closes with one Last record; they may nest.
    void openWhole() { ++m_wholeEdits; }
    void closeWhole();

    // The stamp of the file last loaded or saved; nothing after a clear or a recovery.
    const std::optional<FileStamp> &fileStamp() const { return m_fileStamp; }
    void stampLoaded(const std::string &fileName, std::string_view bytes);
    void forgetFile() { m_fileStamp.reset(); }
    // Whether the file was changed by another program since the text was loaded from it or
    // saved to it; false once the stamp is forgotten.
    bool changedOnDisk(const std::string &fileName) const;

private:
    std::size_t byteSize();
    std::size_t cutCount() const { return m_cuts ? m_cuts->size() : 0; }
    // The characters the document holds, less its cuts.
    std::size_t shownSize() const;
    std::size_t shownLines() const;
    // The document's own text, U+2029 between lines, without its cuts.
    QString shownText() const;
    // Replaces removed characters of the copy at from by the added ones the document now holds
    // there, read through Qt's public API.
    void readInto(std::size_t from, std::size_t removed, std::size_t added);
    void recordEdit(std::size_t position, std::size_t removed, std::u16string_view added, bool last);

    QTextDocument &m_document;
    const std::size_t m_capacity;
    const std::size_t m_lineCapacity;
    Encoding m_encoding = Encoding::utf8();
    TextStore m_store;
    // The bytes the text is saved as.
    CapacityLedger m_ledger;
    StoreEdit m_recorder;
    std::function<void(Encoding)> m_encodingRecorder;
    // Open whole edits, and whether a piece of the edit they make was recorded.
    int m_wholeEdits = 0;
    bool m_pieceRecorded = false;
    std::optional<FileStamp> m_fileStamp;
    // The whole new text a Replacing puts in.
    const QString *m_replacing = nullptr;
    const SoftCuts *m_cuts = nullptr;
};
