<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>SavegameController</name>
    <message>
        <source>holds a line break, which a savegame line cannot hold</source>
        <translation>enthält einen Zeilenumbruch, den eine Zeile eines Spielstands nicht enthalten kann</translation>
    </message>
    <message>
        <source>holds the character &quot;%1&quot;, which a savegame cannot hold</source>
        <translation>enthält das Zeichen „%1“, das ein Spielstand nicht enthalten kann</translation>
    </message>
    <message>
        <source>Savegame - Nothing</source>
        <translation>Spielstand - Keiner</translation>
    </message>
    <message>
        <source>Savegame - Quicksave</source>
        <translation>Schnellspeicherstand</translation>
    </message>
    <message>
        <source>Savegame - %1</source>
        <translation>Spielstand - %1</translation>
    </message>
    <message>
        <source>Vandralis - Savegame editor</source>
        <translation>Vandralis - Spielstand-Editor</translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The language is used until the editor is closed; the next start speaks the one before.</source>
        <translation>%1 konnte nicht geschrieben werden: %2.
Die Sprache gilt, bis der Editor geschlossen wird; der nächste Start verwendet wieder die bisherige.</translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The game folder was not remembered; the editor ends now and asks again at the next start.</source>
        <translation>%1 konnte nicht geschrieben werden: %2.
Der Spielordner wurde nicht gespeichert; der Editor wird jetzt beendet und fragt beim nächsten Start erneut.</translation>
    </message>
    <message>
        <source>Thanks! Plz restart the program now!</source>
        <translation>Danke! Bitte starten Sie das Programm jetzt neu!</translation>
    </message>
    <message>
        <source>No restore point of %1 can be kept: %2.
Save without a restore point? This save could then not be undone from the restore points.</source>
        <translation>Von %1 kann kein Wiederherstellungspunkt angelegt werden: %2.
Ohne Wiederherstellungspunkt speichern? Dieses Speichern ließe sich dann nicht über die Wiederherstellungspunkte rückgängig machen.</translation>
    </message>
    <message>
        <source>Save without a restore point</source>
        <translation>Ohne Wiederherstellungspunkt speichern</translation>
    </message>
    <message>
        <source>changed on disk; F5 reads it again</source>
        <translation>extern geändert; F5 liest neu</translation>
    </message>
    <message>
        <source>no savegame</source>
        <translation>kein Spielstand</translation>
    </message>
    <message>
        <source>saved %1</source>
        <translation>gespeichert: %1</translation>
    </message>
    <message>
        <source>backup of %1</source>
        <translation>Backup von %1</translation>
    </message>
    <message>
        <source>backup of %1; Save writes it</source>
        <translation>Backup von %1; Speichern schreibt es</translation>
    </message>
    <message>
        <source>restored from %1</source>
        <translation>zurückgesetzt auf %1</translation>
    </message>
    <message>
        <source>Could not read %1: %2.
%3</source>
        <translation>%1 konnte nicht gelesen werden: %2.
%3</translation>
    </message>
    <message>
        <source>This slot has no savegame</source>
        <translation>Dieser Speicherplatz enthält keinen Spielstand</translation>
    </message>
    <message>
        <source>This savegame could not be read</source>
        <translation>Dieser Spielstand konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>This savegame has no character</source>
        <translation>Dieser Spielstand hat keine Figur</translation>
    </message>
    <message>
        <source>This savegame has no island</source>
        <translation>Dieser Spielstand hat keine Insel</translation>
    </message>
    <message>
        <source>This savegame has no line for %1</source>
        <translation>Dieser Spielstand hat keine Zeile für „%1“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number</source>
        <translation>„%1“ ist keine ganze Zahl</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number</source>
        <translation>„%1“ ist keine Zahl</translation>
    </message>
    <message>
        <source>%1; Save writes %2</source>
        <translation>%1; Speichern schreibt %2</translation>
    </message>
    <message>
        <source>Its values are not shown, and Save is disabled.</source>
        <translation>Die Werte des Spielstands werden nicht angezeigt, und Speichern ist gesperrt.</translation>
    </message>
    <message>
        <source>%1 has %2 lines, more than the %3 the editor can write back.
Its values are shown, but it cannot be saved.</source>
        <translation>%1 hat %2 Zeilen, mehr als die %3, die der Editor zurückschreiben kann.
Die Werte werden angezeigt, aber der Spielstand kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The field &quot;%1&quot; %2.
Nothing was saved; %3 is unchanged.</source>
        <translation>Das Feld „%1“ %2.
Es wurde nichts gespeichert; %3 ist unverändert.</translation>
    </message>
    <message>
        <source>%1 was saved at the same moment as the game saved it: %2.%3</source>
        <translation>%1 wurde im selben Moment gespeichert wie vom Spiel: %2.%3</translation>
    </message>
    <message>
        <source>
Its backup %1 holds it as it was read.</source>
        <translation>
Das Backup %1 enthält den Spielstand so, wie er gelesen wurde.</translation>
    </message>
    <message>
        <source>Could not make the backup %1: %2.
The savegame was not written; %3 and its backup are unchanged.</source>
        <translation>Das Backup %1 konnte nicht angelegt werden: %2.
Der Spielstand wurde nicht geschrieben; %3 und sein Backup sind unverändert.</translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The savegame on disk is unchanged; its backup %3 now holds it as it was read.</source>
        <translation>%1 konnte nicht geschrieben werden: %2.
Der Spielstand auf der Festplatte ist unverändert; sein Backup %3 enthält ihn jetzt so, wie er gelesen wurde.</translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The savegame on disk is unchanged, and so is its backup.</source>
        <translation>%1 konnte nicht geschrieben werden: %2.
Der Spielstand auf der Festplatte ist unverändert, ebenso sein Backup.</translation>
    </message>
    <message>
        <source>Cannot save %1: %2.
Nothing was saved; the savegame is unchanged.</source>
        <translation>%1 kann nicht gespeichert werden: %2.
Es wurde nichts gespeichert; der Spielstand ist unverändert.</translation>
    </message>
    <message>
        <source>%1 would get values the game cannot read as numbers:

%2

Save anyway?</source>
        <translation>%1 bekäme Werte, die das Spiel nicht als Zahlen lesen kann:

%2

Trotzdem speichern?</translation>
    </message>
    <message>
        <source>Save anyway</source>
        <translation>Trotzdem speichern</translation>
    </message>
    <message>
        <source>%1 no longer exists: %2 was deleted or moved after it was opened.
Nothing was saved.</source>
        <translation>%1 existiert nicht mehr: %2 wurde nach dem Öffnen gelöscht oder verschoben.
Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>%1 was changed on disk after it was opened, probably by the game. Overwrite it with the values shown?</source>
        <translation>%1 wurde nach dem Öffnen auf der Festplatte geändert, vermutlich vom Spiel. Mit den angezeigten Werten überschreiben?</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Could not save %1: %2.
Nothing was saved; the savegame is unchanged.</source>
        <translation>%1 konnte nicht gespeichert werden: %2.
Es wurde nichts gespeichert; der Spielstand ist unverändert.</translation>
    </message>
    <message>
        <source>%1 was saved, but it has no line for %2, so what that field shows was not written.</source>
        <translation>%1 wurde gespeichert, hat aber keine Zeile für %2; was dieses Feld zeigt, wurde daher nicht geschrieben.</translation>
    </message>
    <message>
        <source>The fields still show what they showed before.</source>
        <translation>Die Felder zeigen weiter, was sie vorher zeigten.</translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The new game folder is used until the editor is closed; the next start uses the old one.</source>
        <translation>%1 konnte nicht geschrieben werden: %2.
Der neue Spielordner gilt, bis der Editor geschlossen wird; der nächste Start verwendet den alten.</translation>
    </message>
    <message>
        <source>%1 has no %2 folder, so no savegames can be found there.
The folder is remembered all the same; choose File &gt; Select Vandralis path again if it is not where Vandralis is installed.</source>
        <translation>%1 hat keinen Ordner %2, daher sind dort keine Spielstände zu finden.
Der Ordner wird trotzdem gespeichert; wählen Sie erneut Datei &gt; Vandralis-Ordner wählen, falls Vandralis nicht dort installiert ist.</translation>
    </message>
    <message>
        <source>Before a Save in the editor</source>
        <translation>Vor dem Speichern im Editor</translation>
    </message>
    <message>
        <source>Before vandralis-save set</source>
        <translation>Vor „vandralis-save set“</translation>
    </message>
    <message>
        <source>Before a restore</source>
        <translation>Vor einer Wiederherstellung</translation>
    </message>
    <message>
        <source>Before its rewrite with Windows line breaks</source>
        <translation>Vor dem Umschreiben mit Windows-Zeilenumbrüchen</translation>
    </message>
    <message>
        <source>Left by an interrupted save</source>
        <translation>Von einem abgebrochenen Speichern übrig</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keiner</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>Could not list the restore points of %1: %2.</source>
        <translation>Die Wiederherstellungspunkte von %1 konnten nicht aufgelistet werden: %2.</translation>
    </message>
    <message>
        <source>%1 has no restore points yet: one is kept before every change the editor or vandralis-save makes to it.</source>
        <translation>%1 hat noch keine Wiederherstellungspunkte: Vor jeder Änderung durch den Editor oder vandralis-save wird einer angelegt.</translation>
    </message>
    <message>
        <source>Restore %1 to its restore point of %2?
The savegame as it is now is kept as a restore point first; edits not saved are dropped.</source>
        <translation>Den Stand vom %2 wiederherstellen?
%1 wird vorher so, wie er jetzt ist, als Wiederherstellungspunkt gesichert; nicht gespeicherte Änderungen gehen verloren.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>%1 has edits that are not saved. Read it again from disk and drop them?</source>
        <translation>%1 hat nicht gespeicherte Änderungen. Neu von der Festplatte lesen und die Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Read again</source>
        <translation>Neu lesen</translation>
    </message>
    <message>
        <source>Before another savegame was copied over it</source>
        <translation>Bevor ein anderer Spielstand darüber kopiert wurde</translation>
    </message>
    <message>
        <source>Before a swap with another savegame</source>
        <translation>Vor einem Tausch mit einem anderen Spielstand</translation>
    </message>
    <message>
        <source>Before it was moved to the trash</source>
        <translation>Bevor er in den Papierkorb verschoben wurde</translation>
    </message>
    <message>
        <source>%1 was restored, but not its thumbnail: %2: %3.</source>
        <translation>%1 wurde wiederhergestellt, sein Vorschaubild aber nicht: %2: %3.</translation>
    </message>
    <message>
        <source>the quick-save</source>
        <translation>Schnellspeicherplatz</translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation>Speicherplatz %1</translation>
    </message>
    <message>
        <source>Could not %1: %2: %3.</source>
        <translation>„%1“ ist fehlgeschlagen: %2: %3.</translation>
    </message>
    <message>
        <source> It is unchanged; its backup %1 now holds it as it was read.</source>
        <translation> Die Datei ist unverändert; ihr Backup %1 enthält sie jetzt so, wie sie gelesen wurde.</translation>
    </message>
    <message>
        <source>%1 was put back as it was.</source>
        <translation>%1 wurde in den vorigen Zustand zurückversetzt.</translation>
    </message>
    <message>
        <source>%1 could not be put back: %2.</source>
        <translation>%1 konnte nicht zurückversetzt werden: %2.</translation>
    </message>
    <message>
        <source> Its earlier state is restore point %1.</source>
        <translation> Ihr früherer Zustand ist Wiederherstellungspunkt %1.</translation>
    </message>
    <message>
        <source>Nothing was changed.</source>
        <translation>Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>it held no savegame before</source>
        <translation>er enthielt vorher keinen Spielstand</translation>
    </message>
    <message>
        <source>no restore point was kept of its earlier state</source>
        <translation>von seinem früheren Zustand wurde kein Wiederherstellungspunkt angelegt</translation>
    </message>
    <message>
        <source>its earlier state is restore point %1</source>
        <translation>sein früherer Zustand ist Wiederherstellungspunkt %1</translation>
    </message>
    <message>
        <source>Quicksave</source>
        <translation>Schnellspeicherstand</translation>
    </message>
    <message>
        <source> (this savegame)</source>
        <translation> (dieser Spielstand)</translation>
    </message>
    <message>
        <source>the savegame</source>
        <translation>den Spielstand</translation>
    </message>
    <message>
        <source>No restore point of %1 can be kept: %2.
%3 without a restore point? It could then not be undone from the restore points.</source>
        <translation>Von %1 kann kein Wiederherstellungspunkt angelegt werden: %2.
„%3“ ohne Wiederherstellungspunkt ausführen? Es ließe sich dann nicht über die Wiederherstellungspunkte rückgängig machen.</translation>
    </message>
    <message>
        <source>Go on without one</source>
        <translation>Ohne Wiederherstellungspunkt fortfahren</translation>
    </message>
    <message>
        <source>%1 holds no savegame to copy.</source>
        <translation>%1 enthält keinen Spielstand zum Kopieren.</translation>
    </message>
    <message>
        <source>Copy to slot</source>
        <translation>Auf Speicherplatz kopieren</translation>
    </message>
    <message>
        <source>Copy %1 to which slot?</source>
        <translation>%1 auf welchen Speicherplatz kopieren?</translation>
    </message>
    <message>
        <source>%1 holds a savegame (%2). Replace it with a copy of %3?
Its present state is kept as a restore point first.</source>
        <translation>%1 enthält einen Spielstand (%2). Durch eine Kopie von %3 ersetzen?
Sein jetziger Zustand wird vorher als Wiederherstellungspunkt gesichert.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>copy %1 to %2</source>
        <translation>%1 nach %2 kopieren</translation>
    </message>
    <message>
        <source>%1 now holds what %2 holds, %3; %4.</source>
        <translation>%1 enthält jetzt, was %2 enthält, %3; %4.</translation>
    </message>
    <message>
        <source>with its thumbnail</source>
        <translation>mit seinem Vorschaubild</translation>
    </message>
    <message>
        <source>with no thumbnail (it has none)</source>
        <translation>ohne Vorschaubild (es hat keines)</translation>
    </message>
    <message>
        <source>
%1 is a copy of %2</source>
        <translation>
%1 ist eine Kopie von %2</translation>
    </message>
    <message>
        <source>; its script as it was is in %1</source>
        <translation>; sein bisheriges Skript liegt in %1</translation>
    </message>
    <message>
        <source>Swap with slot</source>
        <translation>Mit Speicherplatz tauschen</translation>
    </message>
    <message>
        <source>Swap %1 with which slot?</source>
        <translation>%1 mit welchem Speicherplatz tauschen?</translation>
    </message>
    <message>
        <source>Neither %1 nor %2 holds a savegame: there is nothing to swap.</source>
        <translation>Weder %1 noch %2 enthält einen Spielstand: Es gibt nichts zu tauschen.</translation>
    </message>
    <message>
        <source>Swap %1 (%2) and %3 (%4)?
Each is kept as a restore point first.</source>
        <translation>%1 (%2) und %3 (%4) tauschen?
Beide werden vorher als Wiederherstellungspunkt gesichert.</translation>
    </message>
    <message>
        <source>Swap</source>
        <translation>Tauschen</translation>
    </message>
    <message>
        <source>swap %1 and %2</source>
        <translation>%1 und %2 tauschen</translation>
    </message>
    <message>
        <source>%1 moved to %2, which held no savegame; %3.</source>
        <translation>%1 wurde nach %2 verschoben, der keinen Spielstand enthielt; %3.</translation>
    </message>
    <message>
        <source>%1 now holds what %2 held; %3.</source>
        <translation>%1 enthält jetzt, was %2 enthielt; %3.</translation>
    </message>
    <message>
        <source>(%1 and %2, with their thumbnails.)</source>
        <translation>(%1 und %2, mit ihren Vorschaubildern.)</translation>
    </message>
    <message>
        <source>%1 holds no savegame to move to the trash.</source>
        <translation>%1 enthält keinen Spielstand, der in den Papierkorb verschoben werden könnte.</translation>
    </message>
    <message>
        <source>Move %1 (%2) to the trash?
Its script and thumbnail go to the desktop&apos;s trash, and it is kept as a restore point first.</source>
        <translation>%1 (%2) in den Papierkorb verschieben?
Skript und Vorschaubild kommen in den Papierkorb des Desktops, und der Spielstand wird vorher als Wiederherstellungspunkt gesichert.</translation>
    </message>
    <message>
        <source>Move to trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>move %1 to the trash</source>
        <translation>%1 in den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>delete %1</source>
        <translation>%1 endgültig löschen</translation>
    </message>
    <message>
        <source>%1 cannot be moved to a trash: %2: %3.
Delete it for good instead? It is kept as a restore point first, which vandralis-save restore can bring back.</source>
        <translation>%1 kann nicht in einen Papierkorb verschoben werden: %2: %3.
Stattdessen endgültig löschen? Der Spielstand wird vorher als Wiederherstellungspunkt gesichert, den „vandralis-save restore“ zurückholen kann.</translation>
    </message>
    <message>
        <source>Delete for good</source>
        <translation>Endgültig löschen</translation>
    </message>
    <message>
        <source>%1 was moved to the trash%2%3.</source>
        <translation>%1 wurde in den Papierkorb verschoben%2%3.</translation>
    </message>
    <message>
        <source>, with its thumbnail</source>
        <translation>, mit seinem Vorschaubild</translation>
    </message>
    <message>
        <source>%1 was deleted for good%2.</source>
        <translation>%1 wurde endgültig gelöscht%2.</translation>
    </message>
    <message>
        <source>
It is kept as restore point %1 of %2: vandralis-save restore brings it back.</source>
        <translation>
Er ist als Wiederherstellungspunkt %1 von %2 gesichert: „vandralis-save restore“ holt ihn zurück.</translation>
    </message>
    <message>
        <source>Copy %1 (%2) onto %3, or swap the two?</source>
        <translation>%1 (%2) auf %3 kopieren oder die beiden tauschen?</translation>
    </message>
    <message>
        <source>
%1 holds a savegame (%2); it is kept as a restore point first.</source>
        <translation>
%1 enthält einen Spielstand (%2); er wird vorher als Wiederherstellungspunkt gesichert.</translation>
    </message>
</context>
<context>
    <name>SettingsFiles</name>
    <message>
        <source>the folder name holds characters that the system&apos;s 8-bit code page cannot hold</source>
        <translation>der Ordnername enthält Zeichen, die die 8-Bit-Codepage des Systems nicht darstellen kann</translation>
    </message>
    <message>
        <source>its folder %1 cannot be created</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
</context>
<context>
    <name>SlotFiles</name>
    <message>
        <source>The quick-save</source>
        <translation>Der Schnellspeicherstand</translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation>Speicherplatz %1</translation>
    </message>
    <message>
        <source>No savegame</source>
        <translation>Kein Spielstand</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>ThumbnailMenu</name>
    <message>
        <source>Copy to slot…</source>
        <translation>Auf Speicherplatz kopieren…</translation>
    </message>
    <message>
        <source>Swap with slot…</source>
        <translation>Mit Speicherplatz tauschen…</translation>
    </message>
    <message>
        <source>Move to trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
</context>
<context>
    <name>WidgetDialogs</name>
    <message>
        <source>Waiting for the game to finish writing %1...</source>
        <translation>Warten, bis das Spiel %1 fertig geschrieben hat...</translation>
    </message>
    <message>
        <source>Waiting for %1 to finish writing %2...</source>
        <translation>Warten, bis %1 %2 fertig geschrieben hat...</translation>
    </message>
</context>
<context>
    <name>vandralis::RestoreDialog</name>
    <message>
        <source>The same as the savegame now</source>
        <translation>Wie der Spielstand jetzt</translation>
    </message>
    <message>
        <source>No value differs; other lines do</source>
        <translation>Kein Wert ist anders, aber andere Zeilen</translation>
    </message>
    <message>
        <source>%1 %2 (now %3)</source>
        <translation>%1 %2 (jetzt %3)</translation>
    </message>
    <message>
        <source>After restoring: %1</source>
        <translation>Nach dem Wiederherstellen: %1</translation>
    </message>
    <message>
        <source>the savegame as first found</source>
        <translation>der Spielstand, wie er zuerst vorgefunden wurde</translation>
    </message>
    <message>
        <source>Restore points of %1</source>
        <translation>Wiederherstellungspunkte: %1</translation>
    </message>
    <message>
        <source>%1 as it was before each change this editor or vandralis-save made, newest first, with what its values would be after restoring it. Restoring one asks first, and keeps the savegame as it is now as a restore point too.</source>
        <translation>%1, wie er vor jeder Änderung durch diesen Editor oder vandralis-save war, der neueste zuerst, mit den Werten, die er nach dem Wiederherstellen hätte. Vor dem Wiederherstellen wird nachgefragt, und der Spielstand, wie er jetzt ist, wird ebenfalls als Wiederherstellungspunkt gesichert.</translation>
    </message>
    <message>
        <source>Restore points</source>
        <translation>Wiederherstellungspunkte</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Damaged, never restored: %1</source>
        <translation>Beschädigt, wird nie wiederhergestellt: %1</translation>
    </message>
</context>
<context>
    <name>vandralis::SlotChooser</name>
    <message>
        <source>Slots</source>
        <translation>Speicherplätze</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Wählen</translation>
    </message>
</context>
<context>
    <name>vandralis::frmmain</name>
    <message>
        <source>Quicksave</source>
        <translation>Schnellspeicherstand</translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation>Speicherplatz %1</translation>
    </message>
    <message>
        <source>No game folder is chosen</source>
        <translation>Es ist kein Spielordner gewählt</translation>
    </message>
    <message>
        <source>The game folder in use: %1</source>
        <translation>Verwendeter Spielordner: %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Select Vandralis path</source>
        <translation>Vandralis-Ordner wählen</translation>
    </message>
    <message>
        <source>Restore points...</source>
        <translation>Wiederherstellungspunkte...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Read again from disk</source>
        <translation>Neu von der Festplatte lesen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
    <message>
        <source>Island</source>
        <translation>Insel</translation>
    </message>
    <message>
        <source>Island position X</source>
        <translation>Position X der Insel</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>Island position Y</source>
        <translation>Position Y der Insel</translation>
    </message>
    <message>
        <source>Island position Z</source>
        <translation>Position Z der Insel</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Z:</source>
        <translation>Z:</translation>
    </message>
    <message>
        <source>Island direction</source>
        <translation>Richtung der Insel</translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation>Richtung:</translation>
    </message>
    <message>
        <source>Char</source>
        <translation>Figur</translation>
    </message>
    <message>
        <source>Character direction</source>
        <translation>Richtung der Figur</translation>
    </message>
    <message>
        <source>Backpack</source>
        <translation>Rucksack</translation>
    </message>
    <message>
        <source>Backpack:</source>
        <translation>Rucksack:</translation>
    </message>
    <message>
        <source>Max artefacts</source>
        <translation>Max-Artefakte</translation>
    </message>
    <message>
        <source>Max artefacts(1-12):</source>
        <translation>Max-Artefakte (1-12):</translation>
    </message>
    <message>
        <source>Can fly</source>
        <translation>Flugfähig</translation>
    </message>
    <message>
        <source>Character position Z</source>
        <translation>Position Z der Figur</translation>
    </message>
    <message>
        <source>Character position Y</source>
        <translation>Position Y der Figur</translation>
    </message>
    <message>
        <source>Character position X</source>
        <translation>Position X der Figur</translation>
    </message>
    <message>
        <source>Max energy:</source>
        <translation>Max-Energie:</translation>
    </message>
    <message>
        <source>Max energy</source>
        <translation>Max-Energie</translation>
    </message>
    <message>
        <source>Energy:</source>
        <translation>Energie:</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energie</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Objective</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Objective:</source>
        <translation>Ziel:</translation>
    </message>
    <message>
        <source>Time of day</source>
        <translation>Tageszeit</translation>
    </message>
    <message>
        <source>Time of day:</source>
        <translation>Tageszeit:</translation>
    </message>
    <message>
        <source>Load backup</source>
        <translation>Backup laden</translation>
    </message>
    <message>
        <source>Create backup</source>
        <translation>Backup anlegen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Savegames</source>
        <translation>Spielstände</translation>
    </message>
    <message>
        <source>Quicksave ^</source>
        <translation>Schnellsp. ^</translation>
    </message>
</context>
</TS>
