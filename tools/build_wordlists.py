#!/usr/bin/env python3
"""Rebuilds the word lists the client ships: resources/words_en_lte12 and resources/words_tr_lte12.

Sources (pinned; the script refuses any other version so the output is byte for byte the same):
  English: Debian package wamerican-large 2020.12.07-2 (SCOWL), /usr/share/dict/american-english-large.
           Install it with:  apt-get install wamerican-large=2020.12.07-2
           filtered by the npm package word-list 4.1.0 (MIT), file words.txt: a list made for word
           games, without abbreviations, symbols or Roman numerals.
  Turkish: npm package nlptoolkit-dictionary 1.0.16 (ISC), file turkish_dictionary.txt.
  The npm packages are fetched by this script with `npm pack` into a temporary folder (nothing is
  installed).

Rules for both lists: upper-case letters of the language's alphabet only (A-Z for English, the 29
Turkish letters for Turkish), 2 to 12 letters, no duplicates, sorted by code point (which is also
byte order of the UTF-8 text and order of the UTF-16 code units), every line ended by "\\n".

English: the curated additions of tools/english_additions.txt (their reason and licence check are
in that file), and the entries made of the lower-case letters a-z (this drops proper nouns, possessives
with apostrophes and accented loan words) that the word-game list also has (this drops the
spelling list's abbreviations such as "cm", "ml", "asap", its unit and letter symbols and its
Roman numerals such as "xiv", while "mix", "civic" or "vivid" stay), upper-cased.

Turkish: every entry carries its word classes. An entry is kept when it has at least one of the
classes noun, adjective, adverb, pronoun, conjunction, interjection or verb; entries that are only
proper nouns, abbreviations, headers and the like are dropped. Verbs are listed as stems in the
source; they are written in their dictionary form, stem + "mak"/"mek" chosen by the last vowel
(back vowel -> mak, front vowel -> mek). A stem that is also a noun, adjective, ... stays as
well. Entries with digits, spaces, punctuation, q/w/x or the circumflex letters (â, î, û) are
dropped (the source lists those words also without the circumflex). Entries without a vowel are
dropped: every Turkish word has one, and the source's entries without one are unit and element
symbols and abbreviations marked as nouns ("kg", "km", "dk", "cd", "tv", ...). Upper-casing uses
the explicit table below (i -> İ, ı -> I), never the locale.

The Turkish source also lists Latin taxon names and English words as nouns (see
`turkish_foreign_reason`); they are dropped by these rules, each a spelling that no Turkish word
has:
  - Latin taxon endings: "-ae" (families -idae, -aceae, -inae and any other plural in -ae; no
    Turkish word ends so), orders and classes in "-poda", "-oidea", "-acea", "-ptera", "-morpha",
    "-ales", "-ia" after a consonant cluster or a vowel ("mammalia", "reptilia", "cavia"); the
    Turkish words on "-ia" in the source are few and kept by name below ("iddia", "emtia", ...).
  - English and other foreign spellings: "ck", "gh", "ch", "ou", "y" between two consonants or
    after a first consonant ("hymenoptera", "bodyguard", "pyrrhula").
  - Roman numerals: entries of only the numeral letters (ı v x l c d m as the source writes them)
    marked as numbers ("vı", "ıv").
  - Two-letter entries without a consonant that are not interjections ("eu"; "ee", "oo" stay).
  - TURKISH_NOT_WORDS: the few entries no rule tells from Turkish words, each with its reason.

Usage:
  tools/build_wordlists.py              write both lists into resources/
  tools/build_wordlists.py --check      rebuild into memory and compare with resources/ (exit 1 on difference)
  tools/build_wordlists.py --english-source FILE --english-filter FILE --turkish-source FILE
                                        use already fetched sources (they are still checked
                                        against the pinned digests)
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

ENGLISH_PACKAGE = "wamerican-large"
ENGLISH_VERSION = "2020.12.07-2"
ENGLISH_FILE = "/usr/share/dict/american-english-large"
ENGLISH_SHA256 = "7722e490a1575058326569c778fcb8e93b3cf866452c0f54bfd1c22817ad5a90"

ENGLISH_FILTER_PACKAGE = "word-list"
ENGLISH_FILTER_VERSION = "4.1.0"
ENGLISH_FILTER_MEMBER = "package/words.txt"
ENGLISH_FILTER_SHA256 = "2df02fa8ed82d465482ae40c4f9cb52a713baa1d3bfdce1acb2a5fe30420eea8"

TURKISH_PACKAGE = "nlptoolkit-dictionary"
TURKISH_VERSION = "1.0.16"
TURKISH_MEMBER = "package/turkish_dictionary.txt"
TURKISH_SHA256 = "0b10fe3056d4be5909d83b1b54abc488a7af72931d4ad9598133f422d3accb38"

MIN_LETTERS = 2
MAX_LETTERS = 12

# Turkish lower case -> upper case, the whole alphabet. Python's str.upper() would turn "i" into
# "I", which is a different letter in Turkish.
TURKISH_UPPER = {
    "a": "A", "b": "B", "c": "C", "ç": "Ç", "d": "D", "e": "E", "f": "F", "g": "G",
    "ğ": "Ğ", "h": "H", "ı": "I", "i": "İ", "j": "J", "k": "K", "l": "L", "m": "M",
    "n": "N", "o": "O", "ö": "Ö", "p": "P", "r": "R", "s": "S", "ş": "Ş", "t": "T",
    "u": "U", "ü": "Ü", "v": "V", "y": "Y", "z": "Z",
}
assert len(TURKISH_UPPER) == 29

TURKISH_BACK_VOWELS = set("aıou")
TURKISH_FRONT_VOWELS = set("eiöü")
TURKISH_VOWELS = TURKISH_BACK_VOWELS | TURKISH_FRONT_VOWELS

# Word classes of the source that make an entry a common word.
TURKISH_NOUN = "CL_ISIM"
TURKISH_VERB = "CL_FIIL"
TURKISH_OTHER_CLASSES = {
    "IS_ADJ",  # adjective
    "IS_PUREADJ",  # adjective that is only an adjective
    "IS_ADVERB",
    "IS_ZM",  # pronoun
    "IS_CONJ",
    "IS_INTERJ",
}

ENGLISH_LOWER = set("abcdefghijklmnopqrstuvwxyz")

TURKISH_CONSONANTS = set("bcçdfgğhjklmnprsştvyz")
TURKISH_INTERJECTION = "IS_INTERJ"
TURKISH_NUMBER = "IS_SAYI"
ROMAN_NUMERAL_LETTERS = set("ıvxlcdm")
# Latin endings of taxa (orders, classes, phyla, families); "-ae" covers every family and
# subfamily (-idae, -aceae, -inae).
LATIN_TAXON_ENDINGS = ("ae", "poda", "oidea", "acea", "ptera", "morpha", "ales")
# Letter pairs no Turkish spelling uses.
FOREIGN_PAIRS = ("ck", "gh", "ch", "ou")
# Turkish words on "-ia" (Arabic loans): the ending is otherwise the Latin plural of a class.
TURKISH_WORDS_ON_IA = {"iddia", "emtia", "nafia", "şia", "şayia", "hisseişayia", "vedia", "camia", "facia",
                       "mania", "anoreksia"}
# Entries that no spelling rule tells from Turkish words, with the reason each is not one.
TURKISH_NOT_WORDS = {
    "je": "the French pronoun, listed as a noun",
}


def turkish_foreign_reason(entry: str, classes) -> str:
    """Why a Turkish source entry (lower case, as the source writes it) is not a Turkish word;
    empty when it is one."""
    if entry in TURKISH_NOT_WORDS:
        return TURKISH_NOT_WORDS[entry]
    if entry.endswith(LATIN_TAXON_ENDINGS):
        return "a Latin taxon name"
    if entry.endswith("ia") and entry not in TURKISH_WORDS_ON_IA:
        return "a Latin taxon name"
    for pair in FOREIGN_PAIRS:
        if pair in entry:
            return f"a foreign spelling ({pair})"
    for i, ch in enumerate(entry):
        if ch != "y" or i == 0:
            continue
        before = entry[i - 1] in TURKISH_CONSONANTS
        after = i + 1 < len(entry) and entry[i + 1] in TURKISH_CONSONANTS
        if before and (after or i == 1):
            return "a foreign spelling (y after a consonant)"
    if TURKISH_NUMBER in classes and set(entry) <= ROMAN_NUMERAL_LETTERS:
        return "a Roman numeral"
    if len(entry) == 2 and not set(entry) & TURKISH_CONSONANTS and TURKISH_INTERJECTION not in classes:
        return "two vowels, not an interjection"
    return ""


def sha256(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()


def fail(message: str) -> None:
    print(f"build_wordlists: {message}", file=sys.stderr)
    sys.exit(2)


def read_english_source(path):
    if path is None:
        try:
            version = subprocess.run(
                ["dpkg-query", "-W", "-f=${Version}", ENGLISH_PACKAGE],
                capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            fail(f"{ENGLISH_PACKAGE} is not installed; run: apt-get install {ENGLISH_PACKAGE}={ENGLISH_VERSION}")
        if version != ENGLISH_VERSION:
            fail(f"{ENGLISH_PACKAGE} {version} is installed, this script expects {ENGLISH_VERSION}")
        path = ENGLISH_FILE
    with open(path, "rb") as f:
        data = f.read()
    if sha256(data) != ENGLISH_SHA256:
        fail(f"{path} is not the file of {ENGLISH_PACKAGE} {ENGLISH_VERSION} (digest differs)")
    return data


def read_npm_file(path, package, version, member_name, digest):
    """One file of a pinned npm package: from `path` when given, else fetched with `npm pack`."""
    if path is not None:
        with open(path, "rb") as f:
            data = f.read()
    else:
        npm = shutil.which("npm")
        if npm is None:
            fail(f"npm is needed to fetch {package}")
        with tempfile.TemporaryDirectory(prefix="lv-wordlists-") as tmp:
            spec = f"{package}@{version}"
            subprocess.run([npm, "pack", spec, "--silent", "--pack-destination", tmp],
                           check=True, stdout=subprocess.DEVNULL)
            tgz = os.path.join(tmp, f"{package}-{version}.tgz")
            with tarfile.open(tgz, "r:gz") as tar:
                member = tar.extractfile(member_name)
                if member is None:
                    fail(f"{member_name} missing from {spec}")
                data = member.read()
    if sha256(data) != digest:
        fail(f"{os.path.basename(member_name)} is not the file of {package} {version} (digest differs)")
    return data


def read_english_filter(path):
    return read_npm_file(path, ENGLISH_FILTER_PACKAGE, ENGLISH_FILTER_VERSION, ENGLISH_FILTER_MEMBER,
                         ENGLISH_FILTER_SHA256)


def read_turkish_source(path):
    return read_npm_file(path, TURKISH_PACKAGE, TURKISH_VERSION, TURKISH_MEMBER, TURKISH_SHA256)


ENGLISH_ADDITIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "english_additions.txt")


def read_english_additions(path=ENGLISH_ADDITIONS):
    """The curated additions (see the file for why and under which licences): upper-case A-Z words
    of 2 to 12 letters, one a line, "#" starting a comment line."""
    words = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if not (MIN_LETTERS <= len(line) <= MAX_LETTERS and all(ch.lower() in ENGLISH_LOWER for ch in line)
                    and line.isupper()):
                fail(f"{path}: {line!r} is not an upper-case word of 2 to 12 letters A-Z")
            words.add(line)
    return words


def english_words(data: bytes, game_list: bytes, additions=frozenset()):
    accepted = set(game_list.decode("utf-8").split("\n"))
    words = set(additions)
    for line in data.decode("utf-8").split("\n"):
        if (MIN_LETTERS <= len(line) <= MAX_LETTERS and all(ch in ENGLISH_LOWER for ch in line)
                and line in accepted):
            words.add(line.upper())
    return words


def turkish_upper(word: str):
    """Upper-cases a Turkish word by the table; None when a character is not a Turkish letter."""
    out = []
    for ch in word:
        up = TURKISH_UPPER.get(ch)
        if up is None:
            return None
        out.append(up)
    return "".join(out)


def turkish_infinitive(stem: str):
    for ch in reversed(stem):
        if ch in TURKISH_BACK_VOWELS:
            return stem + "mak"
        if ch in TURKISH_FRONT_VOWELS:
            return stem + "mek"
    return None  # no vowel to harmonise with


def turkish_words(data: bytes):
    words = set()
    for line in data.decode("utf-8").split("\n"):
        fields = line.split(" ")
        entry, classes = fields[0], set(fields[1:])
        if turkish_foreign_reason(entry, classes):
            continue
        forms = []
        if TURKISH_NOUN in classes or classes & TURKISH_OTHER_CLASSES:
            forms.append(entry)
        if TURKISH_VERB in classes:
            infinitive = turkish_infinitive(entry)
            if infinitive is not None:
                forms.append(infinitive)
        for form in forms:
            if not TURKISH_VOWELS & set(form):
                continue  # a symbol or an abbreviation
            upper = turkish_upper(form)
            if upper is not None and MIN_LETTERS <= len(upper) <= MAX_LETTERS:
                words.add(upper)
    return words


def render(words) -> bytes:
    # Sorting str by code point; every letter here is in the Basic Multilingual Plane, so this is
    # also the order of the UTF-16 code units the client compares.
    return "".join(w + "\n" for w in sorted(words)).encode("utf-8")


def main() -> int:
    parser = argparse.ArgumentParser(description="Rebuild the shipped word lists.")
    parser.add_argument("--check", action="store_true", help="compare with resources/ instead of writing")
    parser.add_argument("--english-source", help="path of american-english-large")
    parser.add_argument("--english-filter", help="path of words.txt of word-list")
    parser.add_argument("--turkish-source", help="path of turkish_dictionary.txt")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
    args = parser.parse_args()

    outputs = {
        "words_en_lte12": render(english_words(read_english_source(args.english_source),
                                               read_english_filter(args.english_filter),
                                               read_english_additions())),
        "words_tr_lte12": render(turkish_words(read_turkish_source(args.turkish_source))),
    }
    status = 0
    for name, content in outputs.items():
        path = os.path.join(args.out, name)
        lines = content.count(b"\n")
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == content
            except OSError:
                same = False
            print(f"{name}: {lines} words, {'identical' if same else 'DIFFERS'}")
            if not same:
                status = 1
        else:
            with open(path, "wb") as f:
                f.write(content)
            print(f"{name}: {lines} words, sha256 {sha256(content)}")
    return status


if __name__ == "__main__":
    sys.exit(main())
