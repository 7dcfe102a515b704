<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>SavegameController</name>
    <message>
        <source>holds a line break, which a savegame line cannot hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds the character &quot;%1&quot;, which a savegame cannot hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Savegame - Nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Savegame - Quicksave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Savegame - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No savegame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vandralis - Savegame editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The language is used until the editor is closed; the next start speaks the one before.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The game folder was not remembered; the editor ends now and asks again at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thanks! Plz restart the program now!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No restore point of %1 can be kept: %2.
Save without a restore point? This save could then not be undone from the restore points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save without a restore point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>changed on disk; F5 reads it again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no savegame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>saved %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>backup of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>backup of %1; Save writes it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>restored from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read %1: %2.
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This slot has no savegame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This savegame could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This savegame has no character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This savegame has no island</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This savegame has no line for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; Save writes %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its values are not shown, and Save is disabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has %2 lines, more than the %3 the editor can write back.
Its values are shown, but it cannot be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The field &quot;%1&quot; %2.
Nothing was saved; %3 is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was saved at the same moment as the game saved it: %2.%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Its backup %1 holds it as it was read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not make the backup %1: %2.
The savegame was not written; %3 and its backup are unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The savegame on disk is unchanged; its backup %3 now holds it as it was read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The savegame on disk is unchanged, and so is its backup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save %1: %2.
Nothing was saved; the savegame is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 would get values the game cannot read as numbers:

%2

Save anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 no longer exists: %2 was deleted or moved after it was opened.
Nothing was saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was changed on disk after it was opened, probably by the game. Overwrite it with the values shown?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save %1: %2.
Nothing was saved; the savegame is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was saved, but it has no line for %2, so what that field shows was not written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The fields still show what they showed before.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2.
The new game folder is used until the editor is closed; the next start uses the old one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has no %2 folder, so no savegames can be found there.
The folder is remembered all the same; choose File &gt; Select Vandralis path again if it is not where Vandralis is installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before a Save in the editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before vandralis-save set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before a restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before its rewrite with Windows line breaks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left by an interrupted save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not list the restore points of %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has no restore points yet: one is kept before every change the editor or vandralis-save makes to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore %1 to its restore point of %2?
The savegame as it is now is kept as a restore point first; edits not saved are dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has edits that are not saved. Read it again from disk and drop them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsFiles</name>
    <message>
        <source>the folder name holds characters that the system&apos;s 8-bit code page cannot hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its folder %1 cannot be created</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SlotFiles</name>
    <message>
        <source>The quick-save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetDialogs</name>
    <message>
        <source>Waiting for the game to finish writing %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for %1 to finish writing %2...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vandralis::RestoreDialog</name>
    <message>
        <source>The same as the savegame now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No value differs; other lines do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 (now %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After restoring: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the savegame as first found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore points of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 as it was before each change this editor or vandralis-save made, newest first, with what its values would be after restoring it. Restoring one asks first, and keeps the savegame as it is now as a restore point too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vandralis::frmmain</name>
    <message>
        <source>Quicksave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No game folder is chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The game folder in use: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Vandralis path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore points...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read again from disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Savegame - Nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Island</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Island position X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Island position Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Island position Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Island direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Char</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backpack</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backpack:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max artefacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max artefacts(1-12):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can fly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character position Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character position Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character position X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max energy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max energy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Energy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Energy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Objective</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Objective:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time of day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time of day:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Savegames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quicksave ^</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
