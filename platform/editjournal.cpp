// SPDX-License-Identifier: GPL-3.0-or-later
#include "editjournal.h"

#include "dialogs.h"
#include "document/exceptions.h"
#include "storage/faqfile.h"
#include "storage/ownfiles.h"
#include "storage/recovery.h"
#include "memo.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <unistd.h>

namespace {

// The name a journal's header gives an untitled document; header() writes it and endedJournals
// reads it back as Untitled.
const std::string UntitledDocument = "untitled";

// Bytes of a file as the text area's characters, U+2029 between lines.
QString decoded(const std::string &bytes, Encoding encoding)
{
    QString text = encoding.decodeText(bytes);
    // The text area keeps U+2029 between lines, so each newline of the decoded file is swapped for
    // it.
    text.replace(QChar(u'\n'), QChar::ParagraphSeparator);
    return text;
}

} // namespace

EditJournal::EditJournal(Memo &memo, std::string folder)
    : JournalKeeper(&memo, std::move(folder), "journal"), m_memo(memo)
{
    // The text area may outlive the journal or go first, as its child: the recorder it is
    // left with does nothing once the journal is gone, and the journal never reaches back.
    if (m_enabled)
        m_memo.textCopy().setRecorder(
            [self = std::weak_ptr<EditJournal *>(m_self)](std::size_t position, std::size_t removed,
                                                          std::u16string_view added, EditPiece piece) {
                if (const auto journal = self.lock())
                    (*journal)->record(position, removed, added, piece);
            },
            [self = std::weak_ptr<EditJournal *>(m_self)](Encoding encoding) {
                if (const auto journal = self.lock())
                    (*journal)->encodingChanged(encoding);
            });
}

EditJournal::~EditJournal() = default;

// The stamp of the file is written only for a named document that has one; an untitled text keeps
// what headerIn gives.
JournalHeader EditJournal::header() const
{
    JournalHeader header = headerIn(m_baseEncoding);
    header.document = m_document == Untitled ? UntitledDocument : m_document.toStdString();
    if (m_document != Untitled && m_stamp) {
        header.fileSize = m_stamp->size;
        header.fileModifiedNs = m_stamp->modifiedNs;
        header.fileChecksum = m_stamp->checksum;
    }
    return header;
}

// end() runs first, even when journalling is off, so the previous document's journal is finished
// before its fields are overwritten. No file is made here: the snapshot waits in m_base for
// create().
void EditJournal::restart(const QString &documentName)
{
    end();
    if (!m_enabled)
        return;
    m_document = documentName;
    m_stamp = m_memo.textCopy().fileStamp();
    m_base = m_memo.textCopy().snapshot();
    m_baseEncoding = m_memo.textCopy().encoding();
    m_active = true;
}

void EditJournal::restartRecovered(const QString &documentName, std::optional<FileStamp> stamp,
                                   const std::string &inherited)
{
    end();
    // Kept before the enabled check, so that a later end() still removes the inherited journal
    // when journalling is off.
    m_inherited = inherited;
    if (!m_enabled)
        return;
    m_document = documentName;
    m_stamp = stamp;
    m_base = m_memo.textCopy().snapshot();
    m_baseEncoding = m_memo.textCopy().encoding();
    m_active = true;
    create();
    // The inherited journal is removed only once the new one's flush succeeds; on any failure it
    // stays until end(), so at least one journal of the text survives.
    if (m_writer) {
        m_writer->flush();
        if (m_writer->failure().empty()) {
            // Exchanging empties m_inherited, so end() does not remove it a second time.
            removeJournal(std::exchange(m_inherited, {}));
            return;
        }
        disable(m_writer->failure());
    }
}

void EditJournal::end()
{
    finish();
    if (!m_inherited.empty())
        removeJournal(std::exchange(m_inherited, {}));
    m_base.reset();
}

void EditJournal::create()
{
    // Taken before m_base is moved into the writer, while it still holds the text.
    const bool untitledBase = m_document == Untitled && m_base && m_base->size() > 0;
    try {
        m_writer = std::make_unique<JournalWriter>(m_folder, header(), std::move(m_base));
    } catch (const std::exception &error) {
        disable(error.what());
        return;
    }
    // A moved-from optional still holds a value; reset makes it empty so the snapshot's memory
    // goes.
    m_base.reset();
    // An untitled text has no file to rebuild it from: its journal is worth nothing until the
    // text it starts from is on disk.
    if (untitledBase)
        m_writer->flush();
    // Made UTF-8 before its first edit: the file still reads in its own encoding.
    if (m_memo.textCopy().encoding() != m_baseEncoding)
        encodingChanged(m_memo.textCopy().encoding());
}

void EditJournal::encodingChanged(Encoding encoding)
{
    // Changes before the writer exists are caught by create(), which compares the encoding with
    // the base's.
    if (m_active && m_writer && !m_writer->appendEncoding(encodingName(encoding)))
        disable(m_writer->failure());
}

void EditJournal::record(std::size_t position, std::size_t removed, std::u16string_view added,
                          EditPiece piece)
{
    // A piece marked More returns here, so the size check runs only after a piece that is not
    // More.
    if (!append(position, removed, added, piece) || piece == EditPiece::More)
        return;
    // Replaying stays quick while the edits since the last snapshot take no more room than a
    // few copies of the text would.
    const std::uint64_t text = 2 * std::uint64_t(m_memo.document()->characterCount());
    // Two bytes per UTF-16 character. A text of 1,000,000 characters gives a bound of 8,000,000
    // bytes; a short text gets the 4 MiB floor, 4,194,304.
    const std::uint64_t bound = std::max<std::uint64_t>(4 * text, 4 << 20);
    // A snapshot already on its way is not asked for again.
    if (m_writer->size() > bound && !m_writer->snapshotPending())
        m_writer->snapshot(m_memo.textCopy().snapshot());
}

void EditJournal::disable(const std::string &why)
{
    // What it holds up to here still brings back that much after a crash; it goes when the
    // text is safe, as it would have.
    m_base.reset();
    JournalKeeper::disable(why);
}

std::vector<RecoveryOffer> endedJournals(const std::string &folder)
{
    // An empty folder gives no offers.
    std::vector<RecoveryOffer> offers;
    if (folder.empty())
        return offers;
    JournalScan scan = findEndedJournals(folder);
    for (const std::string &skipped : scan.skipped)
        noteSkipped(skipped);
    for (FoundJournal &found : scan.ended) {
        const JournalHeader &header = found.contents.header;
        RecoveryOffer offer;
        offer.path = found.path;
        offer.document = header.document == UntitledDocument ? Untitled
                                                             : QString::fromStdString(header.document);
        // Nanoseconds to milliseconds for QDateTime.
        offer.changed = QDateTime::fromMSecsSinceEpoch(found.modifiedNs / 1'000'000);
        offer.encoding = encodingNamed(found.contents.encoding);
        // fileSize is only compared when the header has one of zero or more, so an untitled
        // journal never counts as changed.
        offer.fileChanged = header.fileSize >= 0 && !unchangedFile(header);
        // Clamped so that a header's 64-bit value cannot overflow int: any negative one becomes
        // -1.
        offer.editItem = int(std::clamp<std::int64_t>(header.editItem, -1, INT_MAX));
        // A journal of no edit and no snapshot holds the text it began from, which is safe.
        if (found.contents.edits.empty() && !hasSnapshot(found.path) && !offer.fileChanged) {
            removeJournal(found.path);
            continue;
        }
        offer.found = std::move(found);
        offers.push_back(std::move(offer));
    }
    // Text journals come before the editor's, each group oldest first; stable_sort keeps the
    // scan's order for equal times.
    std::stable_sort(offers.begin(), offers.end(), [](const RecoveryOffer &a, const RecoveryOffer &b) {
        const bool aEditor = a.editItem >= 0;
        const bool bEditor = b.editItem >= 0;
        return aEditor != bEditor ? bEditor : a.found.modifiedNs < b.found.modifiedNs;
    });
    return offers;
}

std::optional<RecoveryOffer> offerFor(const std::string &folder, const QString &path)
{
    // An editor's edit is never offered for a file. Each call scans again, removing journals with
    // nothing to recover as it goes.
    for (RecoveryOffer &offer : endedJournals(folder))
        if (offer.document == path && offer.editItem < 0)
            return std::move(offer);
    const std::optional<LeftRecoveryFile> left = leftRecoveryFile(path.toStdString());
    if (!left)
        return std::nullopt;
    RecoveryOffer offer;
    offer.path = left->path;
    offer.emergencyFile = true;
    offer.document = path;
    offer.changed = QDateTime::fromMSecsSinceEpoch(left->modifiedNs / 1'000'000);
    return offer;
}

QString recoveryQuestion(const RecoveryOffer &offer, const QString &firstLine)
{
    // The time is shown in the user's locale, short format.
    const QString at = QLocale().toString(offer.changed, QLocale::ShortFormat);
    // A journal knows a new document as "Untitled" whatever the language; the user reads their own.
    const QString document = offer.document == Untitled ? QCoreApplication::translate("TFAQForm", "Untitled")
                                                        : offer.document;
    if (offer.editItem >= 0)
        return QCoreApplication::translate("EditJournal",
                                           "An unfinished edit of '%1' in the question and answer editor was "
                                           "last changed at %2 and not written back before Nobrex ended. "
                                           "Recover it?")
            .arg(firstLine, at);
    if (offer.emergencyFile)
        return QCoreApplication::translate("EditJournal",
                                           "%1 holds the text of %2 as it was when Nobrex was ended, at %3, "
                                           "and is newer than the file. Recover that text?")
            .arg(QString::fromStdString(offer.path), document, at);
    // An untitled text is told apart by its first line when it has one.
    const QString name = offer.document == Untitled && !firstLine.isEmpty()
                             ? QCoreApplication::translate("EditJournal", "Untitled, beginning '%1',").arg(firstLine)
                             : document;
    QString question = QCoreApplication::translate("EditJournal",
                                                   "%1 was last changed at %2 and not saved before Nobrex "
                                                   "ended. Recover its text?")
                           .arg(name, at);
    if (offer.fileChanged)
        question += QCoreApplication::translate("EditJournal",
                                                "\n\nThe file has changed on disk since then: the recovered "
                                                "text opens as a new, untitled document, and the file stays as "
                                                "it is.");
    return question;
}

// A recovery file is read whole and decoded in the encoding its bytes suggest. A journal is
// replayed onto the file's bytes, decoded in the header's encoding, and the lambda gives nothing
// when unchangedFile finds the file different.
RecoveredText recoveredText(const RecoveryOffer &offer)
{
    if (offer.emergencyFile) {
        const std::string bytes = readFaqFile(offer.path);
        const Encoding encoding = Encoding::detect(bytes);
        return {decoded(bytes, encoding), encoding};
    }
    const JournalHeader &header = offer.found.contents.header;
    const auto base = [&]() -> std::optional<std::u16string> {
        const std::optional<std::string> bytes = unchangedFile(header);
        if (!bytes)
            return std::nullopt;
        const QString text = decoded(*bytes, encodingNamed(header.encoding));
        // QString's UTF-16 units are copied as they stand, size counted in units.
        return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
    };
    const std::optional<std::u16string> text = recoverJournal(offer.found, base);
    if (!text)
        throw EInvalidOperation("The journal " + offer.path + " cannot be read back");
    // The capacity is checked in UTF-16 units.
    if (text->size() > std::size_t(MemoCapacity))
        throw EInvalidOperation("Text exceeds memo capacity");
    // The encoding is the one the journal last held, which may differ from the header's.
    return {QString::fromUtf16(text->data(), qsizetype(text->size())), offer.encoding};
}

bool fileHolds(const RecoveryOffer &offer, const RecoveredText &text)
{
    if (offer.document == Untitled || offer.editItem >= 0)
        return false;
    try {
        // The recovered text is encoded as it would be saved; a file that cannot be read counts as
        // not holding it.
        return readFaqFile(offer.document.toStdString()) == text.encoding.encodeText(text.text);
    } catch (const std::exception &) {
        return false;
    }
}

void discardOffer(const RecoveryOffer &offer)
{
    // unlink's result is not checked: a file already gone is left at that.
    if (offer.emergencyFile)
        ::unlink(offer.path.c_str());
    else
        removeJournal(offer.path);
}
