// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkreport.h"

#include "formats/shared/jsonstring.h"

namespace {

// The value of a workflow command's property or message: what would end it is escaped.
std::string gitHubEscaped(std::string_view text, bool property)
{
    // '%' is escaped as well, so that decoding gives back the original: "50%\n" becomes
    // "50%25%0A". With property set, ':' and ',' are escaped too, since they end a property's
    // value; "a:b,c" becomes "a%3Ab%2Cc".
    std::string out;
    for (const char c : text) {
        if (c == '%')
            out += "%25";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else if (property && c == ':')
            out += "%3A";
        else if (property && c == ',')
            out += "%2C";
        else
            out += c;
    }
    return out;
}

// A file name as a relative URI reference: its folders kept, everything else percent-encoded.
std::string fileUri(std::string_view file)
{
    // Each byte that is not unreserved or '/' becomes '%' and two upper-case hex digits: "my
    // faq.txt" gives "my%20faq.txt", and each byte of a multi-byte UTF-8 character is encoded on
    // its own.
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : file) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 0xF];
        }
    }
    return out;
}

void appendCompiler(std::string &out, const std::string &file, const Finding &f)
{
    out += file + ":" + std::to_string(f.line + 1) + ":" + std::to_string(f.column + 1) + ": ";
    out += severityName(f.severity);
    out += ": " + f.message + " [";
    out += ruleName(f.rule);
    out += "]\n";
}

void appendGitHub(std::string &out, const std::string &file, const Finding &f)
{
    // A workflow command is "::", the severity name as the command, properties split by commas,
    // "::" and the message.
    out += "::";
    out += severityName(f.severity);
    // The end position is given as well, so the annotation covers the finding's range rather than
    // a single point.
    out += " file=" + gitHubEscaped(file, true) + ",line=" + std::to_string(f.line + 1)
        + ",endLine=" + std::to_string(f.endLine + 1) + ",col=" + std::to_string(f.column + 1)
        + ",endColumn=" + std::to_string(f.endColumn + 1) + ",title=";
    out += ruleName(f.rule);
    out += "::" + gitHubEscaped(f.message, false) + "\n";
}

void appendJson(std::string &out, const std::string &file, const Finding &f)
{
    // One object per finding, indented two spaces; formatReport writes the brackets and the commas
    // between objects.
    out += "  {\"file\": ";
    appendJsonString(out, file);
    out += ", \"line\": " + std::to_string(f.line + 1) + ", \"column\": " + std::to_string(f.column + 1)
        + ", \"end\": {\"line\": " + std::to_string(f.endLine + 1) + ", \"column\": " + std::to_string(f.endColumn + 1)
        + "}, \"rule\": \"";
    out += ruleName(f.rule);
    out += "\", \"severity\": \"";
    out += severityName(f.severity);
    out += "\", \"message\": ";
    appendJsonString(out, f.message);
    // The suggestions key is left out when there are none, not written as an empty array.
    if (!f.suggestions.empty()) {
        out += ", \"suggestions\": [";
        for (std::size_t i = 0; i < f.suggestions.size(); ++i) {
            out += i ? ", " : "";
            appendJsonString(out, f.suggestions[i]);
        }
        out += "]";
    }
    out += "}";
}

void appendSarifResult(std::string &out, const std::string &file, const Finding &f)
{
    out += "        {\"ruleId\": \"";
    out += ruleName(f.rule);
    // The rule's enum value is the ruleIndex, pointing into the rules array that appendSarif lists
    // from AllCheckRules.
    out += "\", \"ruleIndex\": " + std::to_string(int(f.rule)) + ", \"level\": \"";
    out += severityName(f.severity);
    out += "\", \"message\": {\"text\": ";
    appendJsonString(out, f.message);
    out += "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": ";
    // The file name is made a URI first, then escaped as a JSON string.
    appendJsonString(out, fileUri(file));
    out += "}, \"region\": {\"startLine\": " + std::to_string(f.line + 1) + ", \"startColumn\": "
        + std::to_string(f.column + 1) + ", \"endLine\": " + std::to_string(f.endLine + 1)
        + ", \"endColumn\": " + std::to_string(f.endColumn + 1) + "}}}]}";
}

// SARIF counts columns in UTF-16 units unless told otherwise, as the findings do.
void appendSarif(std::string &out, const std::vector<FileFindings> &files, std::string_view version)
{
    // A single run holds the results of all files, with the tool's version and its rules listed
    // once.
    out += "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": \"2.1.0\",\n"
           "  \"runs\": [{\n    \"tool\": {\"driver\": {\"name\": \"nobrex-check\", \"version\": \"";
    out += version;
    out += "\", \"rules\": [";
    for (const CheckRule rule : AllCheckRules) {
        // Comparing with the front puts a comma before every rule but the first.
        out += rule == AllCheckRules.front() ? "{\"id\": \"" : ", {\"id\": \"";
        out += ruleName(rule);
        out += "\"}";
    }
    out += "]}},\n    \"columnKind\": \"utf16CodeUnits\",\n    \"results\": [";
    // first is shared across all files, so the separator goes before every result but the very
    // first.
    bool first = true;
    for (const FileFindings &file : files) {
        for (const Finding &f : file.findings) {
            out += first ? "\n" : ",\n";
            first = false;
            appendSarifResult(out, file.file, f);
        }
    }
    // With no results the array closes at once as "[]"; otherwise its closing bracket goes on a
    // line of its own.
    out += first ? "]\n  }]\n}\n" : "\n    ]\n  }]\n}\n";
}

} // namespace

// Findings are written file by file in the order of files. SARIF needs one document around
// everything, so it is built apart; text and GitHub lines stand alone, and with no findings give
// an empty string; JSON opens its array only at the first finding.
std::string formatReport(const std::vector<FileFindings> &files, ReportFormat format, std::string_view version)
{
    std::string out;
    if (format == ReportFormat::Sarif) {
        appendSarif(out, files, version);
        return out;
    }
    bool first = true;
    for (const FileFindings &file : files) {
        for (const Finding &f : file.findings) {
            if (format == ReportFormat::Compiler) {
                appendCompiler(out, file.file, f);
            } else if (format == ReportFormat::GitHub) {
                appendGitHub(out, file.file, f);
            } else {
                out += first ? "[\n" : ",\n";
                appendJson(out, file.file, f);
            }
            first = false;
        }
    }
    // Without findings JSON is still a valid document: "[]".
    if (format == ReportFormat::Json)
        out += first ? "[]\n" : "\n]\n";
    return out;
}
