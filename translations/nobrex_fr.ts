<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>EditJournal</name>
    <message>
        <source>%1 holds the text of %2 as it was when Nobrex was ended, at %3, and is newer than the file. Recover that text?</source>
        <translation>%1 contient le texte de %2 tel qu’il était à l’arrêt de Nobrex, le %3, et est plus récent que le fichier. Récupérer ce texte ?</translation>
    </message>
    <message>
        <source>%1 was last changed at %2 and not saved before Nobrex ended. Recover its text?</source>
        <translation>%1 a été modifié pour la dernière fois le %2 et n’a pas été enregistré avant l’arrêt de Nobrex. Récupérer son texte ?</translation>
    </message>
    <message>
        <source>

The file has changed on disk since then: the recovered text opens as a new, untitled document, and the file stays as it is.</source>
        <translation>

Le fichier a changé sur le disque depuis : le texte récupéré s’ouvre comme un nouveau document sans titre, et le fichier reste tel quel.</translation>
    </message>
    <message>
        <source>An unfinished edit of &apos;%1&apos; in the question and answer editor was last changed at %2 and not written back before Nobrex ended. Recover it?</source>
        <translation>Une modification inachevée de « %1 » dans l’éditeur de questions et réponses a été changée pour la dernière fois le %2 et n’a pas été réécrite avant la fin de Nobrex. La récupérer ?</translation>
    </message>
    <message>
        <source>Untitled, beginning &apos;%1&apos;,</source>
        <translation>Sans titre, commençant par « %1 »,</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Text exceeds memo capacity</source>
        <translation>Le texte dépasse la capacité de la zone de texte</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Fichiers texte (*.txt)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>Respecter la &amp;casse</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>Mots &amp;entiers</translation>
    </message>
    <message>
        <source>Re&amp;gular expression</source>
        <translation>Expression &amp;régulière</translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation>Fermer la barre de recherche</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Remplacer par</translation>
    </message>
    <message>
        <source>Continued from the top</source>
        <translation>Poursuivi depuis le début</translation>
    </message>
    <message>
        <source>Continued from the end</source>
        <translation>Poursuivi depuis la fin</translation>
    </message>
    <message>
        <source>No match</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The selected match&apos;s rank among all matches: &quot;3 of 12&quot;.</extracomment>
        <translation>%1 sur %2</translation>
    </message>
    <message numerus="yes">
        <source>%n matches</source>
        <translation>
            <numerusform>%n résultat</numerusform>
            <numerusform>%n résultats</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n replaced</source>
        <extracomment>How many matches Replace all replaced.</extracomment>
        <translation>
            <numerusform>%n remplacé</numerusform>
            <numerusform>%n remplacés</numerusform>
        </translation>
    </message>
    <message>
        <source>Re&amp;place</source>
        <extracomment>The command: replace the selected match.</extracomment>
        <translation>Rem&amp;placer</translation>
    </message>
    <message>
        <source>Replace a&amp;ll</source>
        <translation>Remplacer &amp;tout</translation>
    </message>
    <message>
        <source>Counting…</source>
        <translation>Comptage…</translation>
    </message>
    <message>
        <source>Clear find field</source>
        <translation>Vider le champ de recherche</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>Context menu</source>
        <translation>Menu contextuel</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>Menu %1</translation>
    </message>
</context>
<context>
    <name>Memo</name>
    <message>
        <source>This document is Windows-1252, which has no place for %1.

Use UTF-8 keeps them: the document is UTF-8 from now on, and the next save writes its other non-ASCII characters as UTF-8 too.
Use ? puts &quot;?&quot; in their place.</source>
        <translation>Ce document est en Windows-1252, qui n’a pas de place pour %1.

« Utiliser UTF-8 » les conserve : le document est désormais en UTF-8, et le prochain enregistrement écrit aussi ses autres caractères non ASCII en UTF-8.
« Utiliser ? » met « ? » à leur place.</translation>
    </message>
    <message>
        <source>Use UTF-8</source>
        <translation>Utiliser UTF-8</translation>
    </message>
    <message>
        <source>Use ?</source>
        <translation>Utiliser ?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>ProblemBar</name>
    <message numerus="yes">
        <source>%n questions may repeat others</source>
        <extracomment>Near-duplicate questions: a question worded almost as an earlier one.</extracomment>
        <translation>
            <numerusform>%n question en répète peut-être d&apos;autres</numerusform>
            <numerusform>%n questions en répètent peut-être d&apos;autres</numerusform>
        </translation>
    </message>
    <message>
        <source>Question %1 may repeat question %2: %3</source>
        <extracomment>%1 and %2 are the questions&apos; numbers in the list of questions, the later one first; %3 is the earlier question&apos;s text.</extracomment>
        <translation>La question %1 répète peut-être la question %2 : %3</translation>
    </message>
    <message>
        <source>Close problem bar</source>
        <translation>Fermer la barre des problèmes</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Ligne %1 : %2</translation>
    </message>
    <message numerus="yes">
        <source>%n misspelt words</source>
        <translation>
            <numerusform>%n mot mal orthographié</numerusform>
            <numerusform>%n mots mal orthographiés</numerusform>
        </translation>
    </message>
    <message>
        <source>Line %1: “%2” is not in the dictionary</source>
        <translation>Ligne %1 : « %2 » n’est pas dans le dictionnaire</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignorer</translation>
    </message>
    <message>
        <source>Stop flagging this line&apos;s text in this document</source>
        <translation>Ne plus signaler le texte de cette ligne dans ce document</translation>
    </message>
    <message numerus="yes">
        <source>%n structure problems</source>
        <translation>
            <numerusform>%n problème de structure</numerusform>
            <numerusform>%n problèmes de structure</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProblemNote</name>
    <message>
        <source>%1 hyphens and a blank after them: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 traits d’union et une espace après : pas un séparateur de blocs (exactement 80 commencent un bloc)</translation>
    </message>
    <message>
        <source>%1 hyphens and a tab after them: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 traits d’union et une tabulation après : pas un séparateur de blocs (exactement 80 commencent un bloc)</translation>
    </message>
    <message>
        <source>%1 hyphens: not a block separator (exactly 80 start a block)</source>
        <extracomment>%1 is the number of hyphens on the line, never 80.</extracomment>
        <translation>%1 traits d’union : pas un séparateur de blocs (exactement 80 commencent un bloc)</translation>
    </message>
    <message>
        <source>80 hyphens with a tab after them: not a block separator (nothing may stand before or after the hyphens)</source>
        <extracomment>A block separator is a line of exactly 80 hyphens; this one has a tab after them.</extracomment>
        <translation>80 traits d’union suivis d’une tabulation : pas un séparateur de blocs (rien ne doit précéder ni suivre les traits d’union)</translation>
    </message>
    <message>
        <source>80 hyphens with a blank after them: not a block separator (nothing may stand before or after the hyphens)</source>
        <extracomment>A block separator is a line of exactly 80 hyphens; this one has a space after them.</extracomment>
        <translation>80 traits d’union suivis d’une espace : pas un séparateur de blocs (rien ne doit précéder ni suivre les traits d’union)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has %2 hyphens: not an answer divider (exactly 3 divide question from answer)</source>
        <extracomment>%1 is the line as it stands, %2 its number of hyphens (2 or 4).</extracomment>
        <translation>« %1 » a %2 traits d’union : pas un séparateur de réponse (exactement 3 séparent la question de la réponse)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ends with a tab: not an answer divider</source>
        <extracomment>%1 is the line as it stands: three hyphens and blanks, a tab shown as &lt;tab&gt;.</extracomment>
        <translation>« %1 » se termine par une tabulation : pas un séparateur de réponse</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ends with a blank: not an answer divider</source>
        <extracomment>%1 is the line as it stands: three hyphens and blanks, a tab shown as &lt;tab&gt;.</extracomment>
        <translation>« %1 » se termine par une espace : pas un séparateur de réponse</translation>
    </message>
    <message>
        <source>a block with no &apos;---&apos; line: all %1 of its lines read as its question</source>
        <extracomment>%1 is the number of lines, 3 or more, before the next block separator.</extracomment>
        <translation>un bloc sans ligne « --- » : ses %1 lignes se lisent toutes comme sa question</translation>
    </message>
</context>
<context>
    <name>SpellMarks</name>
    <message>
        <source>No spelling: no dictionary installed (hunspell-en-us or another hunspell-* package)</source>
        <translation>Pas d’orthographe : aucun dictionnaire installé (hunspell-fr ou un autre paquet hunspell-*)</translation>
    </message>
    <message>
        <source>No suggestions</source>
        <translation>Aucune suggestion</translation>
    </message>
    <message>
        <source>Add to dictionary</source>
        <translation>Ajouter au dictionnaire</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Check spelling</source>
        <translation>Vérifier l’orthographe</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About Nobrex</source>
        <translation>À propos de Nobrex</translation>
    </message>
    <message>
        <source>Nobrex version %1</source>
        <translation>Nobrex version %1</translation>
    </message>
    <message>
        <source>Written for people who keep FAQs</source>
        <translation>Écrit pour ceux qui tiennent des FAQ</translation>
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
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <extracomment>The command: open a file.</extracomment>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Enregistrer &amp;sous</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation>&amp;Manuel</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <extracomment>The button: add a question and its answer.</extracomment>
        <translation>A&amp;jouter</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <extracomment>The button: remove the selected question and its answer.</extracomment>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <extracomment>The button: edit the selected question and its answer.</extracomment>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>FAQ text</source>
        <translation>Texte de la FAQ</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>The current file has been changed. Save changes?</source>
        <translation>Le fichier actuel a été modifié. Enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Récupérer</translation>
    </message>
    <message>
        <source>Discard</source>
        <extracomment>Throws the recovered text away.</extracomment>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>The file holds a NUL byte: only the text before it was loaded, and the file itself is left as it was.</source>
        <translation>Le fichier contient un octet NUL : seul le texte qui le précède a été chargé, et le fichier lui-même reste tel quel.</translation>
    </message>
    <message>
        <source>Manual</source>
        <extracomment>The main window&apos;s caption while it shows the manual.</extracomment>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Nobrex cannot keep a journal of your edits (%1), so a crash would lose what you type from now on. What the journal already holds stays until the text is saved. Until Nobrex ends, save often.</source>
        <translation>Nobrex ne peut pas tenir de journal de vos modifications (%1) : un plantage perdrait ce que vous tapez à partir de maintenant. Ce que le journal contient déjà est conservé jusqu’à l’enregistrement du texte. Jusqu’à la fin de Nobrex, enregistrez souvent.</translation>
    </message>
    <message>
        <source>%1 is open in another Nobrex, with changes not yet saved there. A save here and a save there would each replace the other&apos;s. Open it all the same?</source>
        <translation>%1 est ouvert dans un autre Nobrex, avec des modifications qui n’y sont pas encore enregistrées. Un enregistrement ici et un autre là-bas remplaceraient chacun l’autre. L’ouvrir quand même ?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Has a structure problem: line %1, %2</source>
        <translation>Présente un problème de structure : ligne %1, %2</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has changed on disk since it was opened. Save over it?</source>
        <translation>« %1 » a changé sur le disque depuis son ouverture. Enregistrer par-dessus ?</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
</context>
<context>
    <name>TQAForm</name>
    <message>
        <source>FAQ Editor</source>
        <translation>Éditeur de FAQ</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <extracomment>Accepts the edited question and answer.</extracomment>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Réponse</translation>
    </message>
    <message>
        <source>Nobrex cannot keep a journal of what the editor holds (%1), so a crash would lose what you type here from now on. Ok writes it into the text.</source>
        <translation>Nobrex ne peut pas tenir de journal du contenu de l’éditeur (%1) : un plantage perdrait ce que vous tapez ici à partir de maintenant. OK l’écrit dans le texte.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was changed in the text after you opened it. Add your edit as a new block at the end?</source>
        <translation>« %1 » a été modifié dans le texte après que vous l’avez ouvert. Ajouter votre modification comme nouveau bloc à la fin ?</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <extracomment>The button: add the edited question and answer as a new block.</extracomment>
        <translation>A&amp;jouter</translation>
    </message>
</context>
<context>
    <name>TextMarks</name>
    <message>
        <source>80 hyphens: a block separator, so Ok would start a new block at this line</source>
        <translation>80 traits d’union : un séparateur de blocs, donc OK commencerait un nouveau bloc à cette ligne</translation>
    </message>
</context>
<context>
    <name>TextSearch</name>
    <message>
        <source>%1 at character %2</source>
        <extracomment>%1 is what is wrong with the regular expression, %2 where.</extracomment>
        <translation>%1 au caractère %2</translation>
    </message>
</context>
</TS>
