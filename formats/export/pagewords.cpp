// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagewords.h"

#include "document/asciitext.h"

#include <string>

// The default set: pageWords falls back to it, and unlike the sets below it is reachable from
// other files through the header's extern. Its count reads "3 of 12 questions match": countBefore
// is empty, so filterScript leaves it out, and countAfter ends the sentence.
const PageWords EnglishWords{
    .contents = "Contents",
    .questions = "Questions",
    .backToContents = "Back to contents",
    .task = "Task",
    .footnoteBack = "Back to content",
    .linkToQuestion = "Link to this question",
    .linkToSection = "Link to this section",
    .sectionQuestions = "Questions in ",
    .questionNumbered = "Question",
    .sectionNumbered = "Section",
    .filterLabel = "Filter the questions",
    .countBefore = "",
    .countOf = " of ",
    .countOne = " question",
    .countMany = " questions",
    .countAfter = " match",
    .whatsNew = "What's new",
    .noChanges = "No question has changed since the first publish.",
    .changedOn = "Changed on ",
    .changedOnEnd = ":",
    .lastChanged = "Last changed ",
    .labelEnd = ": ",
    .changes = {"Changed", "Added", "Reworded", "Answer changed", "Reworded, answer changed", "Removed"},
    .untitled = "(a question without text)",
};

namespace {

// Reached only through pageWords. The count puts its label first: countBefore "Treffer: " with an
// empty countAfter gives "Treffer: 3 von 12 Fragen". The entries of changes keep the order of
// Change, as every set must.
const PageWords GermanWords{
    .contents = "Inhalt",
    .questions = "Fragen",
    .backToContents = "Zurück zum Inhalt",
    .task = "Aufgabe",
    .footnoteBack = "Zurück zum Text",
    .linkToQuestion = "Link zu dieser Frage",
    .linkToSection = "Link zu diesem Abschnitt",
    .sectionQuestions = "Fragen im Abschnitt ",
    .questionNumbered = "Frage",
    .sectionNumbered = "Abschnitt",
    .filterLabel = "Fragen filtern",
    .countBefore = "Treffer: ",
    .countOf = " von ",
    .countOne = " Frage",
    .countMany = " Fragen",
    .countAfter = "",
    .whatsNew = "Neuerungen",
    .noChanges = "Seit der ersten Veröffentlichung hat sich keine Frage geändert.",
    .changedOn = "Änderungen vom ",
    .changedOnEnd = ":",
    .lastChanged = "Zuletzt geändert am ",
    .labelEnd = ": ",
    .changes = {"Geändert", "Neu", "Umformuliert", "Antwort geändert", "Umformuliert, Antwort geändert", "Entfernt"},
    .untitled = "(eine Frage ohne Text)",
};

// French sets a no-break space before a colon.
const PageWords FrenchWords{
    .contents = "Sommaire",
    .questions = "Questions",
    .backToContents = "Retour au sommaire",
    .task = "Tâche",
    .footnoteBack = "Retour au texte",
    .linkToQuestion = "Lien vers cette question",
    .linkToSection = "Lien vers cette section",
    .sectionQuestions = "Questions de la section ",
    .questionNumbered = "Question",
    .sectionNumbered = "Section",
    .filterLabel = "Filtrer les questions",
    .countBefore = "Résultats\u00a0: ",
    .countOf = " sur ",
    .countOne = " question",
    .countMany = " questions",
    .countAfter = "",
    .whatsNew = "Nouveautés",
    .noChanges = "Aucune question n’a changé depuis la première publication.",
    .changedOn = "Modifications du ",
    .changedOnEnd = "\u00a0:",
    .lastChanged = "Dernière modification le ",
    .labelEnd = "\u00a0: ",
    .changes = {"Modifiée", "Ajoutée", "Reformulée", "Réponse modifiée", "Reformulée, réponse modifiée", "Supprimée"},
    .untitled = "(une question sans texte)",
};

// The count leads with its label, as in German and French: "Resultados: 3 de 12 preguntas". The
// last entry of changes wraps onto a second line, yet the array still holds the six words
// PageWords fixes.
const PageWords SpanishWords{
    .contents = "Índice",
    .questions = "Preguntas",
    .backToContents = "Volver al índice",
    .task = "Tarea",
    .footnoteBack = "Volver al texto",
    .linkToQuestion = "Enlace a esta pregunta",
    .linkToSection = "Enlace a esta sección",
    .sectionQuestions = "Preguntas de la sección ",
    .questionNumbered = "Pregunta",
    .sectionNumbered = "Sección",
    .filterLabel = "Filtrar las preguntas",
    .countBefore = "Resultados: ",
    .countOf = " de ",
    .countOne = " pregunta",
    .countMany = " preguntas",
    .countAfter = "",
    .whatsNew = "Novedades",
    .noChanges = "Ninguna pregunta ha cambiado desde la primera publicación.",
    .changedOn = "Cambios del ",
    .changedOnEnd = ":",
    .lastChanged = "Última modificación: ",
    .labelEnd = ": ",
    .changes = {"Modificada", "Añadida", "Reformulada", "Respuesta modificada", "Reformulada, respuesta modificada",
                "Eliminada"},
    .untitled = "(una pregunta sin texto)",
};

} // namespace

// Compares only the primary subtag, lowercased with asciiLower, against the three languages with
// words of their own; anything else, an empty tag included, gets English.
const PageWords &pageWords(std::string_view languageTag)
{
    std::string language;
    // find_first_of gives npos when the tag has no "-" or "_", and substr then keeps the whole
    // tag: "pt" stays "pt", "DE_at" becomes "de", "fr-CA" becomes "fr".
    for (const char c : languageTag.substr(0, languageTag.find_first_of("-_")))
        language += asciiLower(c);
    if (language == "de")
        return GermanWords;
    if (language == "fr")
        return FrenchWords;
    if (language == "es")
        return SpanishWords;
    // Only exact matches above pick another set, so "deu" or "en" land here as well.
    return EnglishWords;
}
