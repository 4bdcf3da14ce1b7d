#!/usr/bin/env python3
"""Checks the release archive scripts/package made: its file list, the width,
the oldest Windows and the hardening (ASLR, DEP) of each module and program,
and the two install notes (UTF-8 with a byte-order mark, CRLF line ends, the
facts a user needs, full-width parentheses in the Japanese text).

Usage: check_package.py ZIP SOURCE_DIR
Prints each problem and exits 1 when there is one."""

import re
import struct
import sys
import zipfile
from pathlib import Path

MACHINES = {"x86": 0x014C, "x64": 0x8664}  # IMAGE_FILE_MACHINE_I386, _AMD64
MAGICS = {"x86": 0x10B, "x64": 0x20B}  # PE32, PE32+
IMAGE_FILE_DLL = 0x2000
IMAGE_FILE_RELOCS_STRIPPED = 0x0001
# DllCharacteristics asked for at link time: dynamic base and NX compatible for
# every file; high-entropy addresses only mean something to a 64-bit image.
DYNAMIC_BASE, NX_COMPAT, HIGH_ENTROPY_VA = 0x0040, 0x0100, 0x0020
HARDENING = {"x86": DYNAMIC_BASE | NX_COMPAT, "x64": DYNAMIC_BASE | NX_COMPAT | HIGH_ENTROPY_VA}
# A Japanese character (kana, kanji, full-width forms and punctuation) beside
# an ASCII parenthesis: Japanese text takes full-width ones.
JAPANESE = "\u3000-\u30ff\u4e00-\u9fff\uff01-\uff60"
HALF_WIDTH_PARENTHESIS = re.compile(f"[{JAPANESE}][()]|[()][{JAPANESE}]")
# The refusal of a module of the other width, as each note quotes it: words
# of the catalogue's text for it, in the note's language.
WIDTH_REFUSAL = {"english": "is a 64-bit module, and this lumvane-host is",
                 "japanese": "は 64 ビットのモジュールですが、この lumvane-host は 32 ビット版です"}
# The names users know the versions by, for the number CMakeLists.txt states.
WINDOWS_NAMES = {(5, 1): "Windows XP", (6, 0): "Windows Vista", (6, 1): "Windows 7", (10, 0): "Windows 10"}


def stated_minimum(source: Path) -> tuple[int, int]:
    text = (source / "CMakeLists.txt").read_text(encoding="utf-8")
    found = [re.search(rf"^set\(LUMVANE_MIN_WINDOWS_{part} (\d+)\)$", text, re.M) for part in ("MAJOR", "MINOR")]
    if not all(found):
        sys.exit("check_package: CMakeLists.txt states no LUMVANE_MIN_WINDOWS_MAJOR/MINOR")
    return int(found[0].group(1)), int(found[1].group(1))


def pe_facts(data: bytes) -> dict:
    """Machine, characteristics, optional-header magic and the two versions."""
    if data[:2] != b"MZ":
        raise ValueError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe : pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine, characteristics = struct.unpack_from("<H", data, pe + 4)[0], struct.unpack_from("<H", data, pe + 22)[0]
    optional = pe + 24
    # The version fields lie at the same offsets in PE32 and PE32+.
    magic = struct.unpack_from("<H", data, optional)[0]
    os_major, os_minor = struct.unpack_from("<HH", data, optional + 40)
    sub_major, sub_minor = struct.unpack_from("<HH", data, optional + 48)
    dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
    # The data directories follow the fields whose width differs; the relocations are entry 5.
    directories = optional + (96 if magic == 0x10B else 112)
    relocations = struct.unpack_from("<I", data, directories + 5 * 8 + 4)[0]
    return {"machine": machine, "characteristics": characteristics, "magic": magic,
            "os": (os_major, os_minor), "subsystem": (sub_major, sub_minor),
            "dll_characteristics": dll_characteristics, "relocations": relocations}


def catalogue_entry(source: Path, message: str) -> dict[str, str]:
    """The English and Japanese of one entry of the failures' catalogue, its literals joined."""
    text = (source / "tools/host/text/CatalogueFailures.cpp").read_text(encoding="utf-8")
    entry = re.search(r"\{Message::" + message + r",(.*?)\},\n", text, re.S)
    if not entry:
        return {}
    sides, literals, previous_end = [], [], None
    for literal in re.finditer(r'"((?:[^"\\]|\\.)*)"', entry.group(1)):
        if previous_end is not None and "," in entry.group(1)[previous_end:literal.start()]:
            sides.append("".join(literals))
            literals = []
        literals.append(re.sub(r"\\(.)", r"\1", literal.group(1)))
        previous_end = literal.end()
    sides.append("".join(literals))
    return dict(zip(("english", "japanese"), sides)) if len(sides) == 2 else {}


def main() -> int:
    archive, source = Path(sys.argv[1]), Path(sys.argv[2])
    minimum = stated_minimum(source)
    windows = WINDOWS_NAMES.get(minimum)
    problems = []

    with zipfile.ZipFile(archive) as release:
        names = release.namelist()
        folder = names[0].split("/")[0] if names else ""
        expected = sorted(f"{folder}/{name}" for name in (
            "LICENSE", "README-en.txt", "README-ja.txt",
            "x86/Lumvane.dll", "x86/lumvane-host.exe", "x64/Lumvane.dll", "x64/lumvane-host.exe"))
        if not re.fullmatch(r"Lumvane-\d+\.\d\d", folder):
            problems.append(f"expected one top folder Lumvane-<version>, got {folder!r}")
        if sorted(names) != expected:
            problems.append(f"expected the files {expected}, got {sorted(names)}")

        for width in ("x86", "x64"):
            for program, is_dll in (("Lumvane.dll", True), ("lumvane-host.exe", False)):
                name = f"{folder}/{width}/{program}"
                if name not in names:
                    continue
                try:
                    facts = pe_facts(release.read(name))
                except (ValueError, struct.error) as error:
                    problems.append(f"{name}: not a Windows program ({error})")
                    continue
                if facts["machine"] != MACHINES[width] or facts["magic"] != MAGICS[width]:
                    problems.append(f"{name}: expected machine 0x{MACHINES[width]:04X} (PE magic 0x{MAGICS[width]:X}),"
                                    f" got 0x{facts['machine']:04X} (0x{facts['magic']:X})")
                if bool(facts["characteristics"] & IMAGE_FILE_DLL) != is_dll:
                    problems.append(f"{name}: expected {'a DLL' if is_dll else 'a program, not a DLL'}")
                for field in ("os", "subsystem"):
                    if facts[field] != minimum:
                        problems.append(f"{name}: expected {field} version {minimum[0]}.{minimum[1]},"
                                        f" got {facts[field][0]}.{facts[field][1]}")
                wanted = HARDENING[width]
                if facts["dll_characteristics"] & wanted != wanted:
                    problems.append(f"{name}: expected DllCharacteristics 0x{wanted:04X} (ASLR, DEP) set,"
                                    f" got 0x{facts['dll_characteristics']:04X}")
                if not facts["relocations"] or facts["characteristics"] & IMAGE_FILE_RELOCS_STRIPPED:
                    problems.append(f"{name}: expected its relocations kept, so ASLR can move it")

        # The facts each note must give, in its language: among them that the
        # editor is closed before run and restore, that the command shows
        # nothing when it worked, where it and its uninstalling are, what a
        # wrong-width install looks like and how to check it (in the tool's
        # own words), how to open a Command Prompt, and why the name may show
        # as question marks.
        facts = {
            "README-en.txt": ["x86", "x64", "32-bit", "64-bit", "PlugIns", "Task Manager", "Uninstalling",
                              "never removes", "LICENSE",
                              'Close the editor before "lumvane-host run" and "lumvane-host restore"',
                              "writes its lists back when it exits", "it shows nothing",
                              "lists of recently used files and folders", "among the editor's plug-ins",
                              "アンインストールしてもよろしいですか？", "plug-in of the wrong kind",
                              "lumvane-host --plugin", WIDTH_REFUSAL["english"], "open a Command Prompt in the unpacked folder",
                              "type cmd", "question marks"],
            "README-ja.txt": ["x86", "x64", "32 ビット", "64 ビット", "PlugIns", "タスクマネージャー",
                              "アンインストール", "削除しないもの", "LICENSE",
                              "「lumvane-host run」と「lumvane-host restore」の前に、エディターを終了してください",
                              "履歴を書き戻す", "何も表示しません", "「最近使ったファイル」と「最近使ったフォルダー」",
                              "エディターのプラグインの一覧に追加されます", "アンインストールしてもよろしいですか？",
                              "32 ビット版／64 ビット版の違うプラグインは読み込まれず", "lumvane-host --plugin",
                              WIDTH_REFUSAL["japanese"],
                              "でコマンドプロンプトを開くには", "cmd と入力", "疑問符"],
        }
        for note, needed in facts.items():
            name = f"{folder}/{note}"
            if name not in names:
                continue
            data = release.read(name)
            if not data.startswith(b"\xef\xbb\xbf"):
                problems.append(f"{name}: expected a UTF-8 byte-order mark")
            if re.search(rb"(?<!\r)\n", data) or re.search(rb"\r(?!\n)", data):
                problems.append(f"{name}: expected CRLF line ends only")
            try:
                text = data.decode("utf-8-sig")
            except UnicodeDecodeError as error:
                problems.append(f"{name}: not UTF-8 ({error})")
                continue
            needed = needed + [f"lumvane-host {command}" for command in ("info", "list", "run", "restore")]
            needed.append(windows or f"<no name for Windows {minimum}>")
            for phrase in needed:
                if phrase not in text:
                    problems.append(f"{name}: expected it to mention {phrase!r}")
            if note == "README-ja.txt":
                if WIDTH_REFUSAL["english"] in text:
                    problems.append(f"{name}: expected the width refusal quoted in Japanese, not English")
                for line_number, line in enumerate(text.splitlines(), 1):
                    if HALF_WIDTH_PARENTHESIS.search(line):
                        problems.append(f"{name}: line {line_number}: expected full-width parentheses in"
                                        f" Japanese text, got {line.strip()!r}")
        licence = release.read(f"{folder}/LICENSE") if f"{folder}/LICENSE" in names else b""
        if not licence.startswith(b"MIT License\r\n"):
            problems.append(f"{folder}/LICENSE: expected the MIT licence with CRLF line ends")

    # The notes quote the tool's refusal of a module of the other width: it must say that still.
    refusal = catalogue_entry(source, "OtherWidth64")
    for language, quoted in WIDTH_REFUSAL.items():
        if quoted not in refusal.get(language, ""):
            problems.append(f"tools/host/text/CatalogueFailures.cpp: expected the {language} of OtherWidth64"
                            f" to hold what the notes quote ({quoted!r})")

    readme = (source / "README.md").read_text(encoding="utf-8")
    if not windows or windows not in readme:
        problems.append(f"README.md: expected it to state the oldest Windows, {windows}")

    for problem in problems:
        print(f"package: {problem}")
    if problems:
        return 1
    print(f"package: {archive.name}: {len(names)} files, both widths, ASLR and DEP on each, both notes,"
          f" {windows} ({minimum[0]}.{minimum[1]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
