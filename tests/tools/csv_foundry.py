# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
#
# quorvash-names --format csv and --format foundry end to end, and comma-separated set files:
# the csv read back by Python's csv module (hostile names: quotes, commas, a leading = + - @ and
# apostrophes before them), the roll table checked against the documented fields
# (foundry-rolltable.schema.json), a set written by LibreOffice Calc's own CSV export giving the
# names of its .tsv, and the loader's one-line errors for broken csv.
#
# Usage: csv_foundry.py QUORVASH_NAMES SCHEMA
import csv
import html
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

NAMES = sys.argv[1] if len(sys.argv) > 1 else ""
SCHEMA = sys.argv[2] if len(sys.argv) > 2 else ""

FORMULA_START = "=+-@\t\r"


def run(*args, env=None, check=True):
    done = subprocess.run([NAMES, *args], capture_output=True, env=env, timeout=120)
    if check and done.returncode != 0:
        raise AssertionError(f"{args}: exit {done.returncode}: {done.stderr.decode()}")
    return done


def unescape_formula(field):
    """The documented reading: a field of apostrophes then a formula character lost one."""
    stripped = field.lstrip("'")
    if field.startswith("'") and stripped and stripped[0] in FORMULA_START:
        return field[1:]
    return field


def json_row(fields):
    return json.dumps(fields, ensure_ascii=False) + "\n"


# Spellings a spreadsheet would take for formulas or split at commas and quotes, the names
# they make starting with each; meanings with commas and quotes.
HOSTILE_SET = "".join(
    json_row(r)
    for r in [
        {"table": "prefix", "row": 0, "spellings": ['=HYPERLINK("http://x/")'], "meaning": "(Link, \"evil\")"},
        {"table": "prefix", "row": 1, "spellings": ["+1+cmd|'/C'!A0"], "meaning": "(Plus)"},
        {"table": "prefix", "row": 2, "spellings": ["-2-3"], "meaning": "(Minus)"},
        {"table": "prefix", "row": 3, "spellings": ["@SUM(A1)"], "meaning": "(At)"},
        {"table": "prefix", "row": 4, "spellings": ["'=quoted"], "meaning": "(Apostrophe)"},
        {"table": "prefix", "row": 5, "spellings": ["''-twice"], "meaning": "(Two)"},
        {"table": "prefix", "row": 6, "spellings": ['"Q"uo,ma'], "meaning": "(Quote)"},
        {"table": "prefix", "row": 7, "spellings": ["Plain"], "meaning": "(<b>&amp;</b>)"},
        {"table": "suffix", "row": 0, "spellings": ['x"y,z', "'w"], "meaning": "(Tail, end)"},
        {"table": "suffix", "row": 1, "spellings": ["=1"], "meaning": "(\"Q\")"},
        {"table": "house-prefix", "row": 0, "spellings": ["=Ho,use"], "meaning": "(Hall, \"h\")"},
        {"table": "house-suffix", "row": 0, "spellings": ['@e"nd'], "meaning": "(End)"},
    ]
)
HOSTILE_TITLE = 'Evil "quoted" \\ <script>alert(1)</script>, title'


class HostileSetFolder:
    """The hostile set, under its hostile title, in a folder of the test class's own."""
    folder_prefix = "hostile-"

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix=cls.folder_prefix)
        cls.set = os.path.join(cls.dir, "hostile.json")
        with open(cls.set, "w", encoding="utf-8") as f:
            f.write(f"# name: {HOSTILE_TITLE}\n" + HOSTILE_SET)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)


class CsvOutput(HostileSetFolder, unittest.TestCase):
    folder_prefix = "csv-foundry-"

    def read_back(self, *args):
        raw = run("--set", self.set, "--format", "csv", *args).stdout
        # RFC 4180: every record ends in CRLF, and no bare line feed.
        self.assertTrue(raw.endswith(b"\r\n"))
        self.assertNotIn(b"\n", raw.replace(b"\r\n", b""))
        rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
        return rows[0], rows[1:]

    def check_against_json(self, args, columns):
        header, rows = self.read_back(*args)
        self.assertEqual(header, columns)
        objects = [json.loads(l) for l in run("--set", self.set, "--format", "json", *args).stdout.splitlines()]
        self.assertEqual(len(rows), len(objects))
        formula_names = 0
        for row, obj in zip(rows, objects):
            # Nothing a spreadsheet would evaluate, and each field back exactly as json has it.
            for cell in row:
                self.assertFalse(cell[:1] and cell[0] in FORMULA_START, row)
            want = [str(obj[c]) for c in columns]
            self.assertEqual([unescape_formula(c) for c in row], want)
            formula_names += obj["name"][:1] in "=+-@'"
        self.assertGreater(formula_names, len(rows) // 2)  # the hostile prefixes were drawn

    def test_names_read_back(self):
        for seed in ("0", "12345678", "86399999"):
            with self.subTest(seed=seed):
                self.check_against_json(["--seed", seed, "--count", "300"], ["name", "meaning", "script", "pattern"])

    def test_kinds_read_back(self):
        columns = ["name", "meaning", "script", "pattern", "given", "house", "house_meaning", "house_gloss", "gender"]
        for kind in ("given", "full", "house"):
            with self.subTest(kind=kind):
                self.check_against_json(["--seed", "4242", "--count", "200", "--kind", kind], columns)

    def test_say_columns_match_tsv(self):
        # The built-in set has a say for every element.
        rows = list(csv.reader(io.StringIO(run("--seed", "777", "--count", "40", "--say", "--format", "csv").stdout.decode(), newline="")))
        self.assertEqual(rows[0], ["name", "meaning", "script", "pattern", "say", "phonemes"])
        tsv = [l.split("\t") for l in run("--seed", "777", "--count", "40", "--say", "--format", "tsv").stdout.decode().splitlines()]
        self.assertEqual([[unescape_formula(c) for c in r] for r in rows[1:]], tsv)
        # Names of the built-in set that start with "-" carry the apostrophe.
        self.assertTrue(any(r[0].startswith("'-") for r in rows[1:]))

    def test_refused_with_listings(self):
        for fmt in ("csv", "foundry"):
            for other in ("--elements", "--list-sets"):
                with self.subTest(fmt=fmt, other=other):
                    done = run("--format", fmt, other, check=False)
                    self.assertEqual(done.returncode, 2)
                    self.assertEqual(
                        done.stderr.decode(),
                        f"quorvash-names: --format {fmt} is for names; {other} takes text, tsv or json; "
                        "see 'quorvash-names --help'\n",
                    )


def check_schema(value, schema, path="$"):
    """The subset of JSON Schema the fixture uses; returns the faults found."""
    faults = []
    kinds = schema.get("type")
    if kinds is not None:
        kinds = kinds if isinstance(kinds, list) else [kinds]
        ok = {
            "object": isinstance(value, dict),
            "array": isinstance(value, list),
            "string": isinstance(value, str),
            "integer": isinstance(value, int) and not isinstance(value, bool),
            "number": isinstance(value, (int, float)) and not isinstance(value, bool),
            "boolean": isinstance(value, bool),
            "null": value is None,
        }
        if not any(ok[k] for k in kinds):
            return [f"{path}: {value!r} is not {kinds}"]
    if "enum" in schema and value not in schema["enum"]:
        faults.append(f"{path}: {value!r} not in {schema['enum']}")
    if "minimum" in schema and value < schema["minimum"]:
        faults.append(f"{path}: {value} below {schema['minimum']}")
    if "minLength" in schema and len(value) < schema["minLength"]:
        faults.append(f"{path}: too short")
    if "pattern" in schema and not re.search(schema["pattern"], value):
        faults.append(f"{path}: {value!r} does not match {schema['pattern']}")
    if isinstance(value, dict):
        props = schema.get("properties", {})
        for key in schema.get("required", []):
            if key not in value:
                faults.append(f"{path}: no {key}")
        for key, item in value.items():
            if key in props:
                faults += check_schema(item, props[key], f"{path}.{key}")
            elif schema.get("additionalProperties") is False:
                faults.append(f"{path}: undocumented field {key}")
    if isinstance(value, list):
        if "minItems" in schema and len(value) < schema["minItems"]:
            faults.append(f"{path}: fewer than {schema['minItems']} items")
        if "maxItems" in schema and len(value) > schema["maxItems"]:
            faults.append(f"{path}: more than {schema['maxItems']} items")
        if schema.get("ascending") and value != sorted(value):
            faults.append(f"{path}: not ascending")
        for i, item in enumerate(value):
            faults += check_schema(item, schema.get("items", {}), f"{path}[{i}]")
    return faults


class FoundryOutput(HostileSetFolder, unittest.TestCase):
    folder_prefix = "foundry-"

    @classmethod
    def setUpClass(cls):
        with open(SCHEMA, encoding="utf-8") as f:
            cls.schema = json.load(f)
        super().setUpClass()

    def test_checker_finds_faults(self):
        # The checker itself: a document with the faults it must see.
        bad = {"name": "", "formula": "2d6", "results": [{"type": 0, "text": "x", "weight": 1, "range": [3, 2], "drawn": False, "name": "x"}]}
        faults = check_schema(bad, self.schema)
        for fault in ("$.name: too short", "$.formula", "$.results[0].type", "$.results[0]: undocumented field name", "$.results[0].range: not ascending"):
            self.assertTrue(any(f.startswith(fault) for f in faults), (fault, faults))

    def table(self, *args, set_file=True):
        extra = ["--set", self.set] if set_file else []
        return json.loads(run(*extra, "--format", "foundry", *args).stdout)

    def test_table_fits_the_documented_fields(self):
        for args in (["--count", "1"], ["--seed", "1", "--count", "37"], ["--seed", "2", "--count", "25", "--kind", "full"], ["--seed", "3", "--count", "9", "--kind", "house"]):
            with self.subTest(args=args):
                table = self.table(*args)
                self.assertEqual(check_schema(table, self.schema), [])
                self.assertEqual(table["name"], HOSTILE_TITLE)
                count = int(args[args.index("--count") + 1])
                self.assertEqual(table["formula"], f"1d{count}")
                self.assertEqual([r["range"] for r in table["results"]], [[i, i] for i in range(1, count + 1)])

    def test_results_are_the_names_as_text(self):
        for kind in ("given", "full", "house"):
            with self.subTest(kind=kind):
                args = ["--seed", "65000", "--count", "60", "--kind", kind]
                results = self.table(*args)["results"]
                shown = [json.loads(l) for l in run("--set", self.set, "--format", "json", *args).stdout.splitlines()]
                for result, name in zip(results, shown, strict=True):
                    want = name["name"] + " " + name["meaning"]
                    if kind != "given":
                        want += " \u00b7 House " + name["house_gloss"]
                    # HTML text: no markup of the set's survives, and it reads back as the name.
                    self.assertNotRegex(result["text"], "[<>\"']")
                    self.assertEqual(html.unescape(result["text"]), want)

    def test_built_in_title(self):
        self.assertEqual(self.table("--count", "3", set_file=False)["name"], "Elvish")

    def test_refused_with_spoken(self):
        for spoken in ("--say", "--speak"):
            done = run("--format", "foundry", spoken, check=False)
            self.assertEqual(done.returncode, 2)
            self.assertIn(f"{spoken} does not go with --format foundry", done.stderr.decode())


def elvish_tsv():
    """The built-in set as a set file, the say dropped from every other row."""
    lines = []
    for i, line in enumerate(run("--elements", "--format", "tsv").stdout.decode().splitlines()):
        cells = line.split("\t")
        lines.append("\t".join(cells[:5] if i % 2 else cells))
    return lines


class SpreadsheetSets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="csv-sets-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def names(self, set_path, seed):
        return run("--set", set_path, "--seed", seed, "--count", "200", "--kind", "full", "--format", "tsv").stdout

    def test_libreoffice_export_loads_as_its_tsv(self):
        soffice = shutil.which("soffice")
        if soffice is None:
            raise unittest.SkipTest("LibreOffice (libreoffice-calc-nogui) is not installed")
        tsv = os.path.join(self.dir, "wood.tsv")
        with open(tsv, "w", encoding="utf-8") as f:
            f.write('# name: Wood, and "Stone"\ntable\trow\tspellings\tmeaning\ttags\tsay\n')
            f.write("\n".join(elvish_tsv()) + "\n")
        out = os.path.join(self.dir, "out")
        profile = os.path.join(self.dir, "profile")
        done = subprocess.run(
            [soffice, "--headless", "--norestore", f"-env:UserInstallation=file://{profile}",
             "--infilter=CSV:9,34,76,1", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
             "--outdir", out, tsv],
            capture_output=True, timeout=180)
        exported = os.path.join(out, "wood.csv")
        self.assertTrue(os.path.exists(exported), done.stdout.decode() + done.stderr.decode())
        with open(exported, encoding="utf-8") as f:
            text = f.read()
        # What makes it a spreadsheet's file: the title cell quoted, empty cells padding rows.
        self.assertTrue(text.startswith('"# name: Wood, and ""Stone""",'), text[:80])
        self.assertIn(",,", text)
        # Under another name, the header row tells the commas.
        renamed = os.path.join(self.dir, "wood-export.txt")
        shutil.copy(exported, renamed)
        for seed in ("0", "31415926"):
            with self.subTest(seed=seed):
                want = self.names(tsv, seed)
                self.assertEqual(self.names(exported, seed), want)
                self.assertEqual(self.names(renamed, seed), want)
        env = self.data_home(exported)
        listed = self.listed(env)
        self.assertEqual([(s["name"], s["title"]) for s in listed], [("wood", 'Wood, and "Stone"')])

    def data_home(self, *files):
        home = tempfile.mkdtemp(dir=self.dir)
        sets = os.path.join(home, "quorvash", "sets")
        os.makedirs(sets)
        for f in files:
            shutil.copy(f, sets)
        return {**os.environ, "XDG_DATA_HOME": home, "XDG_DATA_DIRS": os.path.join(home, "none")}

    def listed(self, env):
        """--list-sets without the build tree's own sets."""
        sets = [json.loads(l) for l in run("--list-sets", "--format", "json", env=env).stdout.splitlines()]
        return [s for s in sets if s["path"].startswith(env["XDG_DATA_HOME"])]

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return path

    def test_set_names_find_csv(self):
        a = self.write("alpha.csv", "prefix,0,Ael,(Knight)\r\nsuffix,0,or,\"(Gold, old)\"\r\n")
        env = self.data_home(a)
        self.assertEqual(run("--set", "alpha", "--seed", "1", "--count", "1", "--format", "tsv", env=env).stdout,
                         b"Aelor\t(Knight)(Gold, old)\tAelor\t1\n")
        # In one folder NAME.tsv comes first.
        t = self.write("alpha.tsv", "prefix\t0\tBel\t(Bell)\nsuffix\t0\tin\t(In)\n")
        env = self.data_home(a, t)
        self.assertEqual(run("--set", "alpha", "--seed", "1", "--count", "1", "--format", "tsv", env=env).stdout,
                         b"Belin\t(Bell)(In)\tBelin\t1\n")
        self.assertEqual([s["path"].rsplit("/", 1)[1] for s in self.listed(env)], ["alpha.tsv"])

    def test_parse_errors(self):
        ok_suffix = "suffix,0,or,(Gold)\n"
        cases = [
            ("b.csv", 'prefix,0,"Ael\nx",(Knight)\n' + ok_suffix,
             "b.csv:1: column 3 opens a quoted cell that runs over the line end, to line 2; a cell holds no line break"),
            ("b.csv", 'prefix,0,"Ael"x,(Knight)\n' + ok_suffix, "b.csv:1: column 3 has text after its closing double quote"),
            ("b.csv", ok_suffix + 'prefix,0,"Ael,(Knight)\n', "b.csv:2: column 3 opens a double quote that is not closed"),
            ("b.csv", "prefix,0,Ael\n" + ok_suffix,
             "b.csv:1: 3 columns; a row has 4 to 6, separated by commas: table, row, spellings, meaning, tags and say"),
            ("b.csv", "prefix,0,A\tel,(Knight)\n" + ok_suffix, "b.csv:1: prefix row 0 has a control character (U+0009) in a spelling"),
            ("b.csv", "prefix,x,Ael,(Knight)\n" + ok_suffix, 'b.csv:1: row "x" is not a number'),
            # Not named .csv and no header row of commas: tab-separated, as before.
            ("b.txt", "prefix,0,Ael,(Knight)\n" + ok_suffix,
             "b.txt:1: 1 column; a row has 4 to 6, separated by tabs: table, row, spellings, meaning, tags and say"),
            ("b.txt", "table,row,spellings,meaning\nprefix,0,Ael\n" + ok_suffix,
             "b.txt:2: 3 columns; a row has 4 to 6, separated by commas: table, row, spellings, meaning, tags and say"),
        ]
        for name, text, message in cases:
            with self.subTest(message=message):
                path = self.write(name, text)
                done = run("--set", path, check=False)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr.decode(), f"quorvash-names: {self.dir}/{message}\n")


if __name__ == "__main__":
    if not os.access(NAMES, os.X_OK) or not os.path.exists(SCHEMA):
        sys.exit("usage: csv_foundry.py QUORVASH_NAMES SCHEMA")
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
