// Stands in for the HTML and plain-text readers until they are built.
#include "importhtml.h"
#include "importtext.h"

#include <stdexcept>

ImportedFaq readHtml(std::string_view)
{
    throw std::runtime_error("reading HTML is not built yet");
}

ImportedFaq readPlainText(std::string_view)
{
    throw std::runtime_error("reading plain text is not built yet");
}
