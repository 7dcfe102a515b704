#!/usr/bin/env python3
"""Writes the sample game folder examples/sample-game/Run/save/: a few savegames as the game
writes them (CR LF, indented blocks, commands before and after the lines the editor edits)
and small bitmap thumbnails. Run once; the output is committed. Needs ImageMagick's convert."""
import pathlib
import subprocess

SAVE = pathlib.Path(__file__).resolve().parent / "sample-game" / "Run" / "save"


def script(time, objective, energy, maxenergy, pos, chardir, artefacts, canfly, backpack,
           islandpos, islanddir, extra_world=()):
    lines = [
        "; Vandralis savegame",
        ".setversion 1.04",
        ".loadworld \"archipelago\"",
        f".settimeofday {time}",
        ".setweather \"fair\" 0.350000",
        f".addcookie \"__objective\" \"{objective}\"",
        ".addcookie \"__lastvisited\" \"Harbour of Ostra\"",
        *extra_world,
        ".createandselvehiclewithname \"char_player\" \"hero\"",
        f"    .setposition {pos[0]} {pos[1]} {pos[2]}",
        f"    .setdirection 0.000000 {chardir} 0.000000",
        f"    .setmaxenergy {maxenergy}",
        f"    .setenergy {energy}",
        f"    .setmaxartefacts {artefacts}",
        f"    .setcanfly {canfly}",
        f"    .setattachslottarget 0 \"backpack_{backpack}\"",
        "    .addartefact \"moonstone\"",
        "    .addartefact \"old key\"",
        ".createandselvehiclewithname \"first_island\" \"isle_ostra\"",
        f"\t.setposition {islandpos[0]} {islandpos[1]} {islandpos[2]}",
        f"\t.setdirection 0.000000 {islanddir} 0.000000",
        "\t.setposition 1.000000 2.000000 3.000000",
        ".createandselvehiclewithname \"npc_ferryman\" \"ferryman\"",
        "    .setposition -40.000000 0.000000 12.500000",
        ".setcamera \"follow\" 8.000000",
        ".startgame",
    ]
    return "".join(line + "\r\n" for line in lines)


SLOTS = {
    "Slot1": script("480.000000", "Find the crystal", "75.000000", "100.000000",
                    ("120.500000", "-4.000000", "330.000000"), "90.000000", "3", "false", "g",
                    ("12.000000", "0.000000", "-7.250000"), "45.000000"),
    "Slot2": script("720.000000", "North, then east", "40.500000", "120.000000",
                    ("-15.000000", "2.000000", "48.000000"), "-123.456789", "5", "false", "j",
                    ("12.000000", "0.000000", "-7.250000"), "45.000000"),
    "Slot3": script("1020.000000", "Bring the moonstone to Ostra", "120.000000", "150.000000",
                    ("300.000000", "15.000000", "-210.000000"), "180.000000", "8", "true", "s",
                    ("305.000000", "0.000000", "-200.000000"), "270.000000",
                    extra_world=(".addcookie \"__ferrypaid\" \"yes\"",)),
    "Slot7": script("300.000000", "Caf\xe9 at the pier", "10.000000", "100.000000",
                    ("5.000000", "0.000000", "5.000000"), "0.000000", "1", "false", "g",
                    ("0.000000", "0.000000", "0.000000"), "0.000000"),
    "Slot8": script("900.000000", "Sail to the western reef", "99.000000", "200.000000",
                    ("-800.000000", "0.000000", "1200.000000"), "315.000000", "12", "true",
                    "j", ("-790.000000", "0.000000", "1190.000000"), "300.000000"),
    "Slot20": script("60.000000", "Wake up", "100.000000", "100.000000",
                     ("0.000000", "0.000000", "0.000000"), "0.000000", "1", "false", "g",
                     ("0.000000", "0.000000", "0.000000"), "0.000000"),
    "Quicksave": script("1380.000000", "Escape the storm", "12.000000", "150.000000",
                        ("410.000000", "-3.000000", "77.000000"), "200.000000", "8", "true",
                        "s", ("305.000000", "0.000000", "-200.000000"), "270.000000"),
}

# A backup from an earlier save, so that "Load backup" has something to load.
BACKUPS = {"Slot1": SLOTS["Slot1"].replace("Find the crystal", "Talk to the ferryman")
                                  .replace(".setenergy 75.000000", ".setenergy 100.000000")}

# Slot5 has a thumbnail but its script is gone.
THUMBNAILS = {"Slot1": "#3a7bd5", "Slot2": "#2e8b57", "Slot3": "#b8860b", "Slot5": "#808080",
              "Slot7": "#8b4513", "Slot8": "#4682b4", "Slot20": "#6a5acd",
              "Quicksave": "#b22222"}


def main():
    SAVE.mkdir(parents=True, exist_ok=True)
    for name, text in SLOTS.items():
        (SAVE / f"{name}.n").write_bytes(text.encode("cp1252"))
    for name, text in BACKUPS.items():
        (SAVE / f"{name}.bak").write_bytes(text.encode("cp1252"))
    for name, colour in THUMBNAILS.items():
        label = "Quick" if name == "Quicksave" else name.replace("Slot", "")
        subprocess.run(["convert", "-size", "64x64", f"xc:{colour}", "-fill", "white",
                        "-gravity", "center", "-pointsize", "22", "-annotate", "0", label,
                        "-type", "TrueColor", f"BMP3:{SAVE / (name + '.bmp')}"], check=True)


if __name__ == "__main__":
    main()
