<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>EditJournal</name>
    <message>
        <source>%1 holds the text of %2 as it was when Nobrex was ended, at %3, and is newer than the file. Recover that text?</source>
        <translation>%1 enthält den Text von %2, wie er war, als Nobrex am %3 beendet wurde, und ist neuer als die Datei. Diesen Text wiederherstellen?</translation>
    </message>
    <message>
        <source>%1 was last changed at %2 and not saved before Nobrex ended. Recover its text?</source>
        <translation>%1 wurde zuletzt am %2 geändert und vor dem Beenden von Nobrex nicht gespeichert. Den Text wiederherstellen?</translation>
    </message>
    <message>
        <source>

The file has changed on disk since then: the recovered text opens as a new, untitled document, and the file stays as it is.</source>
        <translation>

Die Datei wurde seitdem auf dem Datenträger geändert: Der wiederhergestellte Text öffnet sich als neues, unbenanntes Dokument, und die Datei bleibt unverändert.</translation>
    </message>
    <message>
        <source>An unfinished edit of &apos;%1&apos; in the question and answer editor was last changed at %2 and not written back before Nobrex ended. Recover it?</source>
        <translation>Eine unfertige Bearbeitung von „%1“ im Frage-und-Antwort-Editor wurde zuletzt am %2 geändert und nicht zurückgeschrieben, bevor Nobrex beendet wurde. Wiederherstellen?</translation>
    </message>
    <message>
        <source>Untitled, beginning &apos;%1&apos;,</source>
        <translation>Unbenannt, beginnend mit „%1“,</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Text exceeds memo capacity</source>
        <translation>Der Text überschreitet die Kapazität des Textfelds</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>Groß-/&amp;Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>Ganze &amp;Wörter</translation>
    </message>
    <message>
        <source>Re&amp;gular expression</source>
        <translation>Re&amp;gulärer Ausdruck</translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Ersetzen durch</translation>
    </message>
    <message>
        <source>Continued from the top</source>
        <translation>Am Anfang fortgesetzt</translation>
    </message>
    <message>
        <source>Continued from the end</source>
        <translation>Am Ende fortgesetzt</translation>
    </message>
    <message>
        <source>No match</source>
        <translation>Kein Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The selected match&apos;s rank among all matches: &quot;3 of 12&quot;.</extracomment>
        <translation>%1 von %2</translation>
    </message>
    <message numerus="yes">
        <source>%n matches</source>
        <translation>
            <numerusform>%n Treffer</numerusform>
            <numerusform>%n Treffer</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n replaced</source>
        <extracomment>How many matches Replace all replaced.</extracomment>
        <translation>
            <numerusform>%n ersetzt</numerusform>
            <numerusform>%n ersetzt</numerusform>
        </translation>
    </message>
    <message>
        <source>Re&amp;place</source>
        <extracomment>The command: replace the selected match.</extracomment>
        <translation>Erse&amp;tzen</translation>
    </message>
    <message>
        <source>Replace a&amp;ll</source>
        <translation>&amp;Alle ersetzen</translation>
    </message>
    <message>
        <source>Counting…</source>
        <translation>Zählen…</translation>
    </message>
    <message>
        <source>Clear find field</source>
        <translation>Suchfeld leeren</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>Context menu</source>
        <translation>Kontextmenü</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>Menü %1</translation>
    </message>
</context>
<context>
    <name>Memo</name>
    <message>
        <source>This document is Windows-1252, which has no place for %1.

Use UTF-8 keeps them: the document is UTF-8 from now on, and the next save writes its other non-ASCII characters as UTF-8 too.
Use ? puts &quot;?&quot; in their place.</source>
        <translation>Dieses Dokument ist in Windows-1252, das keinen Platz für %1 hat.

„UTF-8 verwenden“ behält sie: Das Dokument ist von nun an UTF-8, und das nächste Speichern schreibt auch seine übrigen Nicht-ASCII-Zeichen als UTF-8.
„? verwenden“ setzt „?“ an ihre Stelle.</translation>
    </message>
    <message>
        <source>Use UTF-8</source>
        <translation>UTF-8 verwenden</translation>
    </message>
    <message>
        <source>Use ?</source>
        <translation>? verwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ProblemBar</name>
    <message numerus="yes">
        <source>%n questions may repeat others</source>
        <extracomment>Near-duplicate questions: a question worded almost as an earlier one.</extracomment>
        <translation>
            <numerusform>%n Frage wiederholt vielleicht andere</numerusform>
            <numerusform>%n Fragen wiederholen vielleicht andere</numerusform>
        </translation>
    </message>
    <message>
        <source>Question %1 may repeat question %2: %3</source>
        <extracomment>%1 and %2 are the questions&apos; numbers in the list of questions, the later one first; %3 is the earlier question&apos;s text.</extracomment>
        <translation>Frage %1 wiederholt vielleicht Frage %2: %3</translation>
    </message>
    <message>
        <source>Close problem bar</source>
        <translation>Problemleiste schließen</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n misspelt words</source>
        <translation>
            <numerusform>%n falsch geschriebenes Wort</numerusform>
            <numerusform>%n falsch geschriebene Wörter</numerusform>
        </translation>
    </message>
    <message>
        <source>Line %1: “%2” is not in the dictionary</source>
        <translation>Zeile %1: „%2“ steht nicht im Wörterbuch</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignorieren</translation>
    </message>
    <message>
        <source>Stop flagging this line&apos;s text in this document</source>
        <translation>Den Text dieser Zeile in diesem Dokument nicht mehr markieren</translation>
    </message>
    <message numerus="yes">
        <source>%n structure problems</source>
        <translation>
            <numerusform>%n Strukturproblem</numerusform>
            <numerusform>%n Strukturprobleme</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProblemNote</name>
    <message>
        <source>%1 hyphens and a blank after them: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 Bindestriche und ein Leerzeichen danach: kein Blocktrenner (genau 80 beginnen einen Block)</translation>
    </message>
    <message>
        <source>%1 hyphens and a tab after them: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 Bindestriche und ein Tabulator danach: kein Blocktrenner (genau 80 beginnen einen Block)</translation>
    </message>
    <message>
        <source>%1 hyphens: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 Bindestriche: kein Blocktrenner (genau 80 beginnen einen Block)</translation>
    </message>
    <message>
        <source>80 hyphens with a tab after them: not a block separator (nothing may stand before or after the hyphens)</source>
        <extracomment>A block separator is a line of exactly 80 hyphens; this one has a tab after them.</extracomment>
        <translation>80 Bindestriche mit einem Tabulator danach: kein Blocktrenner (vor und nach den Bindestrichen darf nichts stehen)</translation>
    </message>
    <message>
        <source>80 hyphens with a blank after them: not a block separator (nothing may stand before or after the hyphens)</source>
        <extracomment>A block separator is a line of exactly 80 hyphens; this one has a space after them.</extracomment>
        <translation>80 Bindestriche mit einem Leerzeichen danach: kein Blocktrenner (vor und nach den Bindestrichen darf nichts stehen)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has %2 hyphens: not an answer divider (exactly 3 divide question from answer)</source>
        <extracomment>%1 is the line as it stands, %2 its number of hyphens (2 or 4).</extracomment>
        <translation>„%1“ hat %2 Bindestriche: kein Antworttrenner (genau 3 trennen Frage und Antwort)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ends with a tab: not an answer divider</source>
        <extracomment>%1 is the line as it stands: three hyphens and blanks, a tab shown as &lt;tab&gt;.</extracomment>
        <translation>„%1“ endet mit einem Tabulator: kein Antworttrenner</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ends with a blank: not an answer divider</source>
        <extracomment>%1 is the line as it stands: three hyphens and blanks, a tab shown as &lt;tab&gt;.</extracomment>
        <translation>„%1“ endet mit einem Leerzeichen: kein Antworttrenner</translation>
    </message>
    <message>
        <source>a block with no &apos;---&apos; line: all %1 of its lines read as its question</source>
        <extracomment>%1 is the number of lines, 3 or more, before the next block separator.</extracomment>
        <translation>ein Block ohne „---“-Zeile: alle %1 Zeilen werden als seine Frage gelesen</translation>
    </message>
</context>
<context>
    <name>SpellMarks</name>
    <message>
        <source>No spelling: no dictionary installed (hunspell-en-us or another hunspell-* package)</source>
        <translation>Keine Rechtschreibprüfung: kein Wörterbuch installiert (hunspell-de-de oder ein anderes hunspell-*-Paket)</translation>
    </message>
    <message>
        <source>No suggestions</source>
        <translation>Keine Vorschläge</translation>
    </message>
    <message>
        <source>Add to dictionary</source>
        <translation>Zum Wörterbuch hinzufügen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Check spelling</source>
        <translation>Rechtschreibung prüfen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About Nobrex</source>
        <translation>Über Nobrex</translation>
    </message>
    <message>
        <source>Nobrex version %1</source>
        <translation>Nobrex Version %1</translation>
    </message>
    <message>
        <source>Written for people who keep FAQs</source>
        <translation>Geschrieben für alle, die FAQs pflegen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFAQForm</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <extracomment>The command: open a file.</extracomment>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Speichern &amp;unter</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation>&amp;Handbuch</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <extracomment>The button: add a question and its answer.</extracomment>
        <translation>Hin&amp;zufügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <extracomment>The button: remove the selected question and its answer.</extracomment>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <extracomment>The button: edit the selected question and its answer.</extracomment>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Fragen</translation>
    </message>
    <message>
        <source>FAQ text</source>
        <translation>FAQ-Text</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>The current file has been changed. Save changes?</source>
        <translation>Die aktuelle Datei wurde geändert. Änderungen speichern?</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Throws the recovered text away.</extracomment>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>The file holds a NUL byte: only the text before it was loaded, and the file itself is left as it was.</source>
        <translation>Die Datei enthält ein NUL-Byte: Nur der Text davor wurde geladen, und die Datei selbst bleibt unverändert.</translation>
    </message>
    <message>
        <source>Manual</source>
        <extracomment>The main window&apos;s caption while it shows the manual.</extracomment>
        <translation>Handbuch</translation>
    </message>
    <message>
        <source>Nobrex cannot keep a journal of your edits (%1), so a crash would lose what you type from now on. What the journal already holds stays until the text is saved. Until Nobrex ends, save often.</source>
        <translation>Nobrex kann kein Journal Ihrer Änderungen führen (%1); ein Absturz würde daher verlieren, was Sie ab jetzt eingeben. Was das Journal schon enthält, bleibt erhalten, bis der Text gespeichert wird. Speichern Sie bis zum Ende von Nobrex oft.</translation>
    </message>
    <message>
        <source>%1 is open in another Nobrex, with changes not yet saved there. A save here and a save there would each replace the other&apos;s. Open it all the same?</source>
        <translation>%1 ist in einem anderen Nobrex geöffnet, mit dort noch nicht gespeicherten Änderungen. Ein Speichern hier und eines dort würden einander ersetzen. Trotzdem öffnen?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Has a structure problem: line %1, %2</source>
        <translation>Hat ein Strukturproblem: Zeile %1, %2</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has changed on disk since it was opened. Save over it?</source>
        <translation>„%1“ wurde seit dem Öffnen auf dem Datenträger geändert. Darüber speichern?</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TQAForm</name>
    <message>
        <source>FAQ Editor</source>
        <translation>FAQ-Editor</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <extracomment>Accepts the edited question and answer.</extracomment>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Nobrex cannot keep a journal of what the editor holds (%1), so a crash would lose what you type here from now on. Ok writes it into the text.</source>
        <translation>Nobrex kann kein Journal des Editorinhalts führen (%1); ein Absturz würde daher verlieren, was Sie hier ab jetzt eingeben. OK schreibt ihn in den Text.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was changed in the text after you opened it. Add your edit as a new block at the end?</source>
        <translation>„%1“ wurde im Text geändert, nachdem Sie es geöffnet haben. Ihre Bearbeitung als neuen Block am Ende hinzufügen?</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <extracomment>The button: add the edited question and answer as a new block.</extracomment>
        <translation>Hin&amp;zufügen</translation>
    </message>
</context>
<context>
    <name>TextMarks</name>
    <message>
        <source>80 hyphens: a block separator, so Ok would start a new block at this line</source>
        <translation>80 Bindestriche: ein Blocktrenner, daher würde OK an dieser Zeile einen neuen Block beginnen</translation>
    </message>
</context>
<context>
    <name>TextSearch</name>
    <message>
        <source>%1 at character %2</source>
        <extracomment>%1 is what is wrong with the regular expression, %2 where.</extracomment>
        <translation>%1 bei Zeichen %2</translation>
    </message>
</context>
</TS>
