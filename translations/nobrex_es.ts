<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>EditJournal</name>
    <message>
        <source>%1 holds the text of %2 as it was when Nobrex was ended, at %3, and is newer than the file. Recover that text?</source>
        <translation>%1 contiene el texto de %2 tal como estaba cuando Nobrex se cerró, el %3, y es más reciente que el archivo. ¿Recuperar ese texto?</translation>
    </message>
    <message>
        <source>%1 was last changed at %2 and not saved before Nobrex ended. Recover its text?</source>
        <translation>%1 se modificó por última vez el %2 y no se guardó antes de cerrar Nobrex. ¿Recuperar su texto?</translation>
    </message>
    <message>
        <source>

The file has changed on disk since then: the recovered text opens as a new, untitled document, and the file stays as it is.</source>
        <translation>

El archivo ha cambiado en el disco desde entonces: el texto recuperado se abre como un documento nuevo sin título y el archivo queda como está.</translation>
    </message>
    <message>
        <source>An unfinished edit of &apos;%1&apos; in the question and answer editor was last changed at %2 and not written back before Nobrex ended. Recover it?</source>
        <translation>Una edición sin terminar de «%1» en el editor de preguntas y respuestas se cambió por última vez el %2 y no se escribió antes de que Nobrex terminara. ¿Recuperarla?</translation>
    </message>
    <message>
        <source>Untitled, beginning &apos;%1&apos;,</source>
        <translation>Sin título, que empieza por «%1»,</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Text exceeds memo capacity</source>
        <translation>El texto supera la capacidad del área de texto</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Archivos de texto (*.txt)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Mayúsculas y minúsculas</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>Palabras &amp;completas</translation>
    </message>
    <message>
        <source>Re&amp;gular expression</source>
        <translation>E&amp;xpresión regular</translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation>Cerrar la barra de búsqueda</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Reemplazar por</translation>
    </message>
    <message>
        <source>Continued from the top</source>
        <translation>Continuado desde el principio</translation>
    </message>
    <message>
        <source>Continued from the end</source>
        <translation>Continuado desde el final</translation>
    </message>
    <message>
        <source>No match</source>
        <translation>Sin coincidencias</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The selected match&apos;s rank among all matches: &quot;3 of 12&quot;.</extracomment>
        <translation>%1 de %2</translation>
    </message>
    <message numerus="yes">
        <source>%n matches</source>
        <translation>
            <numerusform>%n coincidencia</numerusform>
            <numerusform>%n coincidencias</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n replaced</source>
        <extracomment>How many matches Replace all replaced.</extracomment>
        <translation>
            <numerusform>%n reemplazada</numerusform>
            <numerusform>%n reemplazadas</numerusform>
        </translation>
    </message>
    <message>
        <source>Re&amp;place</source>
        <extracomment>The command: replace the selected match.</extracomment>
        <translation>&amp;Reemplazar</translation>
    </message>
    <message>
        <source>Replace a&amp;ll</source>
        <translation>Reemplazar &amp;todo</translation>
    </message>
    <message>
        <source>Counting…</source>
        <translation>Contando…</translation>
    </message>
    <message>
        <source>Clear find field</source>
        <translation>Vaciar el campo de búsqueda</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>Context menu</source>
        <translation>Menú contextual</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>Menú %1</translation>
    </message>
</context>
<context>
    <name>Memo</name>
    <message>
        <source>This document is Windows-1252, which has no place for %1.

Use UTF-8 keeps them: the document is UTF-8 from now on, and the next save writes its other non-ASCII characters as UTF-8 too.
Use ? puts &quot;?&quot; in their place.</source>
        <translation>Este documento está en Windows-1252, que no tiene sitio para %1.

«Usar UTF-8» los conserva: el documento pasa a ser UTF-8 y el próximo guardado escribe también sus demás caracteres no ASCII en UTF-8.
«Usar ?» pone «?» en su lugar.</translation>
    </message>
    <message>
        <source>Use UTF-8</source>
        <translation>Usar UTF-8</translation>
    </message>
    <message>
        <source>Use ?</source>
        <translation>Usar ?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>ProblemBar</name>
    <message numerus="yes">
        <source>%n questions may repeat others</source>
        <extracomment>Near-duplicate questions: a question worded almost as an earlier one.</extracomment>
        <translation>
            <numerusform>%n pregunta puede repetir otras</numerusform>
            <numerusform>%n preguntas pueden repetir otras</numerusform>
        </translation>
    </message>
    <message>
        <source>Question %1 may repeat question %2: %3</source>
        <extracomment>%1 and %2 are the questions&apos; numbers in the list of questions, the later one first; %3 is the earlier question&apos;s text.</extracomment>
        <translation>La pregunta %1 puede repetir la pregunta %2: %3</translation>
    </message>
    <message>
        <source>Close problem bar</source>
        <translation>Cerrar la barra de problemas</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Línea %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n misspelt words</source>
        <translation>
            <numerusform>%n palabra mal escrita</numerusform>
            <numerusform>%n palabras mal escritas</numerusform>
        </translation>
    </message>
    <message>
        <source>Line %1: “%2” is not in the dictionary</source>
        <translation>Línea %1: «%2» no está en el diccionario</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignorar</translation>
    </message>
    <message>
        <source>Stop flagging this line&apos;s text in this document</source>
        <translation>Dejar de marcar el texto de esta línea en este documento</translation>
    </message>
    <message numerus="yes">
        <source>%n structure problems</source>
        <translation>
            <numerusform>%n problema de estructura</numerusform>
            <numerusform>%n problemas de estructura</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProblemNote</name>
    <message>
        <source>%1 hyphens and a blank after them: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 guiones y un espacio detrás: no es un separador de bloques (exactamente 80 empiezan un bloque)</translation>
    </message>
    <message>
        <source>%1 hyphens and a tab after them: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 guiones y un tabulador detrás: no es un separador de bloques (exactamente 80 empiezan un bloque)</translation>
    </message>
    <message>
        <source>%1 hyphens: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 guiones: no es un separador de bloques (exactamente 80 empiezan un bloque)</translation>
    </message>
    <message>
        <source>80 hyphens with a tab after them: not a block separator (nothing may stand before or after the hyphens)</source>
        <extracomment>A block separator is a line of exactly 80 hyphens; this one has a tab after them.</extracomment>
        <translation>80 guiones con un tabulador detrás: no es un separador de bloques (no puede haber nada antes ni después de los guiones)</translation>
    </message>
    <message>
        <source>80 hyphens with a blank after them: not a block separator (nothing may stand before or after the hyphens)</source>
        <extracomment>A block separator is a line of exactly 80 hyphens; this one has a space after them.</extracomment>
        <translation>80 guiones con un espacio detrás: no es un separador de bloques (no puede haber nada antes ni después de los guiones)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has %2 hyphens: not an answer divider (exactly 3 divide question from answer)</source>
        <extracomment>%1 is the line as it stands, %2 its number of hyphens (2 or 4).</extracomment>
        <translation>«%1» tiene %2 guiones: no es un divisor de respuesta (exactamente 3 separan la pregunta de la respuesta)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ends with a tab: not an answer divider</source>
        <extracomment>%1 is the line as it stands: three hyphens and blanks, a tab shown as &lt;tab&gt;.</extracomment>
        <translation>«%1» termina con un tabulador: no es un divisor de respuesta</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ends with a blank: not an answer divider</source>
        <extracomment>%1 is the line as it stands: three hyphens and blanks, a tab shown as &lt;tab&gt;.</extracomment>
        <translation>«%1» termina con un espacio: no es un divisor de respuesta</translation>
    </message>
    <message>
        <source>a block with no &apos;---&apos; line: all %1 of its lines read as its question</source>
        <extracomment>%1 is the number of lines, 3 or more, before the next block separator.</extracomment>
        <translation>un bloque sin línea «---»: sus %1 líneas se leen como su pregunta</translation>
    </message>
</context>
<context>
    <name>SpellMarks</name>
    <message>
        <source>No spelling: no dictionary installed (hunspell-en-us or another hunspell-* package)</source>
        <translation>Sin ortografía: no hay diccionario instalado (hunspell-es u otro paquete hunspell-*)</translation>
    </message>
    <message>
        <source>No suggestions</source>
        <translation>Sin sugerencias</translation>
    </message>
    <message>
        <source>Add to dictionary</source>
        <translation>Añadir al diccionario</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Check spelling</source>
        <translation>Revisar la ortografía</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About Nobrex</source>
        <translation>Acerca de Nobrex</translation>
    </message>
    <message>
        <source>Nobrex version %1</source>
        <translation>Nobrex versión %1</translation>
    </message>
    <message>
        <source>Written for people who keep FAQs</source>
        <translation>Escrito para quienes mantienen preguntas frecuentes</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>TFAQForm</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <extracomment>The command: open a file.</extracomment>
        <translation>&amp;Abrir</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Guardar &amp;como</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation>&amp;Manual</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Acerca &amp;de</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <extracomment>The button: add a question and its answer.</extracomment>
        <translation>Aña&amp;dir</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <extracomment>The button: remove the selected question and its answer.</extracomment>
        <translation>E&amp;liminar</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <extracomment>The button: edit the selected question and its answer.</extracomment>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Preguntas</translation>
    </message>
    <message>
        <source>FAQ text</source>
        <translation>Texto de las preguntas frecuentes</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
    <message>
        <source>The current file has been changed. Save changes?</source>
        <translation>El archivo actual ha cambiado. ¿Guardar los cambios?</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Recuperar</translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Throws the recovered text away.</extracomment>
        <translation>Descartar</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Más tarde</translation>
    </message>
    <message>
        <source>The file holds a NUL byte: only the text before it was loaded, and the file itself is left as it was.</source>
        <translation>El archivo contiene un byte NUL: solo se cargó el texto anterior a él y el propio archivo queda como estaba.</translation>
    </message>
    <message>
        <source>Manual</source>
        <extracomment>The main window&apos;s caption while it shows the manual.</extracomment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Nobrex cannot keep a journal of your edits (%1), so a crash would lose what you type from now on. What the journal already holds stays until the text is saved. Until Nobrex ends, save often.</source>
        <translation>Nobrex no puede llevar un diario de sus cambios (%1), así que un fallo perdería lo que escriba a partir de ahora. Lo que el diario ya contiene se conserva hasta que se guarde el texto. Hasta que Nobrex termine, guarde a menudo.</translation>
    </message>
    <message>
        <source>%1 is open in another Nobrex, with changes not yet saved there. A save here and a save there would each replace the other&apos;s. Open it all the same?</source>
        <translation>%1 está abierto en otro Nobrex, con cambios aún no guardados allí. Guardar aquí y guardar allí reemplazaría cada uno lo del otro. ¿Abrirlo de todos modos?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Has a structure problem: line %1, %2</source>
        <translation>Tiene un problema de estructura: línea %1, %2</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has changed on disk since it was opened. Save over it?</source>
        <translation>«%1» ha cambiado en el disco desde que se abrió. ¿Guardar encima?</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>TQAForm</name>
    <message>
        <source>FAQ Editor</source>
        <translation>Editor de preguntas frecuentes</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <extracomment>Accepts the edited question and answer.</extracomment>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Pregunta</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Respuesta</translation>
    </message>
    <message>
        <source>Nobrex cannot keep a journal of what the editor holds (%1), so a crash would lose what you type here from now on. Ok writes it into the text.</source>
        <translation>Nobrex no puede llevar un diario de lo que contiene el editor (%1), así que un fallo perdería lo que escriba aquí a partir de ahora. Aceptar lo escribe en el texto.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was changed in the text after you opened it. Add your edit as a new block at the end?</source>
        <translation>«%1» se cambió en el texto después de que lo abriera. ¿Añadir su edición como un bloque nuevo al final?</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <extracomment>The button: add the edited question and answer as a new block.</extracomment>
        <translation>Aña&amp;dir</translation>
    </message>
</context>
<context>
    <name>TextMarks</name>
    <message>
        <source>80 hyphens: a block separator, so Ok would start a new block at this line</source>
        <translation>80 guiones: un separador de bloques, así que Aceptar empezaría un bloque nuevo en esta línea</translation>
    </message>
</context>
<context>
    <name>TextSearch</name>
    <message>
        <source>%1 at character %2</source>
        <extracomment>%1 is what is wrong with the regular expression, %2 where.</extracomment>
        <translation>%1 en el carácter %2</translation>
    </message>
</context>
</TS>
