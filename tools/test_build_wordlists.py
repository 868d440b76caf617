#!/usr/bin/env python3
"""The word-list rules of tools/build_wordlists.py on a table of source entries (as the Turkish
source writes them, with their word classes): common Turkish words stay, Latin taxon names,
English words, Roman numerals and dubious two-letter entries go; and the English additions file
is well formed. Run by ctest (tools_wordlist_rules)."""

import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("build_wordlists", os.path.join(HERE, "build_wordlists.py"))
bw = importlib.util.module_from_spec(spec)
spec.loader.exec_module(bw)

NOUN, ADJ, VERB, INTERJ, NUMBER = "CL_ISIM", "IS_ADJ", "CL_FIIL", "IS_INTERJ", "IS_SAYI"

MUST_STAY = [
    ("kitap", {NOUN}), ("ağaç", {NOUN}), ("çiçek", {NOUN}), ("göz", {NOUN}), ("ışık", {NOUN}),
    ("şeker", {NOUN}), ("kütüphane", {NOUN}), ("abdesthane", {NOUN}), ("kooperatif", {NOUN}),
    ("bey", {NOUN}), ("koy", {NOUN}), ("eylem", {NOUN}), ("iddia", {NOUN}), ("emtia", {NOUN}),
    ("moda", {NOUN}), ("pagoda", {NOUN}), ("kornea", {NOUN}), ("sauna", {NOUN}), ("faul", {NOUN}),
    ("ve", {"IS_CONJ"}), ("ud", {NOUN}), ("ee", {INTERJ}), ("oo", {INTERJ}), ("av", {NOUN}),
    ("bir", {ADJ, NUMBER}), ("altı", {ADJ, NUMBER}), ("gel", {VERB}), ("al", {VERB, NOUN}),
]

MUST_GO = [
    ("gliridae", {NOUN}), ("leporidae", {NOUN}), ("cervidae", {NOUN}), ("rosaceae", {NOUN}),
    ("arthropoda", {NOUN}), ("mammalia", {NOUN}), ("hymenoptera", {NOUN}), ("lagomorpha", {NOUN}),
    ("malvales", {NOUN}), ("crustacea", {NOUN}), ("echinoidea", {NOUN}),
    ("brighton", {NOUN}), ("background", {NOUN}), ("hacker", {NOUN}), ("nickname", {NOUN}),
    ("sticker", {NOUN}), ("change", {NOUN}), ("mouse", {NOUN}), ("bodyguard", {NOUN}), ("tyto", {NOUN}),
    ("eu", {NOUN}), ("je", {NOUN}), ("vı", {NOUN, ADJ, NUMBER}), ("ıv", {NUMBER}),
]


class TurkishRules(unittest.TestCase):
    def test_common_words_stay(self):
        for entry, classes in MUST_STAY:
            with self.subTest(entry=entry):
                self.assertEqual(bw.turkish_foreign_reason(entry, classes), "")

    def test_foreign_entries_go(self):
        for entry, classes in MUST_GO:
            with self.subTest(entry=entry):
                self.assertNotEqual(bw.turkish_foreign_reason(entry, classes), "")

    def test_the_list_built_from_entries(self):
        # The whole path of the build (classes, infinitives, upper-casing) with the rules.
        lines = [f"{e} {' '.join(sorted(c))}" for e, c in MUST_STAY + MUST_GO]
        words = bw.turkish_words("\n".join(lines).encode("utf-8"))
        for upper in ("KİTAP", "AĞAÇ", "IŞIK", "GELMEK", "VE", "UD"):
            self.assertIn(upper, words)
        for upper in ("GLİRİDAE", "BACKGROUND", "NİCKNAME", "STİCKER", "EU", "JE", "VI"):
            self.assertNotIn(upper, words)


class EnglishAdditions(unittest.TestCase):
    def test_additions_are_words_the_list_takes(self):
        additions = bw.read_english_additions()
        self.assertEqual(additions, {"OK", "WIFI", "ZA"})
        words = bw.english_words(b"cat\n", b"cat\n", additions)
        self.assertEqual(words, {"CAT", "OK", "WIFI", "ZA"})


if __name__ == "__main__":
    sys.exit(unittest.main())
