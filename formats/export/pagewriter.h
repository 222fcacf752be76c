// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exporter.h"

#include <cstddef>
#include <string>
#include <string_view>

// What the page writers share: the output, collected and handed on in pieces, and the texts
// both formats show the same way.

// Collects the output and hands it on in pieces of about 256 KiB.
class Output
{
public:
    explicit Output(const TextSink &sink) : m_sink(sink) { m_buffer.reserve(Piece + Piece / 4); }

    std::string &buffer() { return m_buffer; }
    Output &operator<<(std::string_view text)
    {
        m_buffer += text;
        return *this;
    }
    // Hands on what was collected once it is large enough; false once the sink stopped.
    bool flushIfFull()
    {
        if (m_buffer.size() >= Piece)
            flush();
        return !m_stopped;
    }
    void flush()
    {
        if (!m_stopped && !m_buffer.empty())
            m_stopped = !m_sink(m_buffer);
        m_buffer.clear();
    }

private:
    static constexpr std::size_t Piece = 256 * 1024;
    const TextSink &m_sink;
    std::string m_buffer;
    bool m_stopped = false;
};

// The title line, or the fallback title when it is blank.
std::string pageTitle(const FaqOutline &faq, const ExportOptions &options);
// What the contents list shows for block k: its question or section name, or its place when
// it has none.
// A question in CommonMark shows as its plain text.
std::string contentsText(const FaqOutline &faq, std::size_t k, const ExportOptions &options);
// Whether any question carries a number of its own, so that a numbered list of them would
// number them twice.
bool questionsCarryNumbers(const FaqOutline &faq);

void writeHtmlPage(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, Output &out);
void writeMarkdown(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, Output &out);
