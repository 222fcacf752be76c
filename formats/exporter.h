#pragma once

#include "anchors.h"
#include "storage/safesave.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A FAQ text read for publishing, as the editor reads it: the same encoding choice, the same
// lines, the same blocks. Everything is held as views into one UTF-8 text.
class FaqOutline
{
public:
    // A block: its question lines, then its answer lines after the first "---" (none when
    // it has no "---"), as line indices [first, end).
    struct Block
    {
        std::size_t questionFirst = 0;
        std::size_t questionEnd = 0;
        std::size_t answerFirst = 0;
        std::size_t answerEnd = 0;
    };

    // bytes: a file as readFaqFile() gives it. The text ends at its first NUL, as a load's
    // does, and reads as UTF-8 or as Windows-1252.
    explicit FaqOutline(std::string bytes);

    FaqOutline(const FaqOutline &) = delete;
    FaqOutline &operator=(const FaqOutline &) = delete;

    bool wasUtf8() const { return m_wasUtf8; }
    const std::vector<std::string_view> &lines() const { return m_lines; }
    // Line 0, unless it opens the first block; then "".
    std::string_view titleLine() const;
    // The lines between the title line and the first block, which the editor lists nowhere.
    std::size_t introductionEnd() const { return m_introductionEnd; }
    const std::vector<Block> &blocks() const { return m_blocks; }

    // The question's lines joined by blanks.
    std::string questionText(const Block &block) const;

    // What the anchors are made from, one per block.
    std::vector<AnchorQuestion> anchorQuestions() const;

private:
    std::string m_text;
    bool m_wasUtf8 = true;
    std::vector<std::string_view> m_lines;
    std::size_t m_introductionEnd = 0;
    std::vector<Block> m_blocks;
};

// The pieces of an answer: paragraphs, where blank lines separate them, and runs of lines
// kept as they are (indented, holding a tab, a run of blanks, a box drawing or a table rule),
// with the blank lines between such lines.
struct AnswerPiece
{
    enum class Kind { Paragraph, Preformatted };
    Kind kind = Kind::Paragraph;
    std::size_t first = 0;
    std::size_t end = 0;

    friend bool operator==(const AnswerPiece &, const AnswerPiece &) = default;
};

std::vector<AnswerPiece> answerPieces(const std::vector<std::string_view> &lines, std::size_t first,
                                      std::size_t end);

enum class ExportFormat { Html, Markdown };
// Each answer shown under its question, or folded in a <details> that a link opens.
enum class AnswerDisplay { Shown, Collapsed };
enum class StructuredData { None, FaqPage };

struct ExportOptions
{
    ExportFormat format = ExportFormat::Html;
    std::string language = "en";
    AnswerDisplay answers = AnswerDisplay::Shown;
    StructuredData structuredData = StructuredData::None;
    // The page's title when the title line is blank or opens a block.
    std::string fallbackTitle = "FAQ";
};

// The id of the contents list, which no question's anchor may take.
inline constexpr std::string_view ContentsId = "contents";

// Writes the page, or the Markdown, to sink in pieces; the same arguments always give the
// same bytes. Stops early when the sink returns false.
void exportFaq(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options,
               const TextSink &sink);

// The HTML text of a line: escaped, with the control characters that HTML forbids shown
// as visible stand-ins, and (for Links::Made) web and mail addresses as links.
enum class Links { Plain, Made };
void appendHtmlText(std::string &out, std::string_view text, Links links = Links::Plain);
// The Markdown of a line of a paragraph or a heading: every character that would mean
// something to a CommonMark reader escaped, so that it reads back as text.
enum class MarkdownPlace { Paragraph, Heading };
void appendMarkdownText(std::string &out, std::string_view text, MarkdownPlace place);
