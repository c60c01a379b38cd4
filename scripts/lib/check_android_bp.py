#!/usr/bin/env python3
"""Checks Android.bp against the CMake build.

Android.bp must parse, be in bpfmt's format, have a module for every target the
CMake build lists (and no test module CMake does not build), list the same
sources as the CMake target, give each layer of the product its compile options,
build the shared library from the same layers and carry its link options.

    check_android_bp.py SOURCE_DIR CMAKE_BUILD_FACTS

CMAKE_BUILD_FACTS is written by tests/CMakeLists.txt: lines
"sources TARGET a.cpp;b.cpp", "compile_options TARGET ..." (the shared library
and each layer), "layers platform_adapter LAYER;..." and
"link_options platform_adapter ...".
"""
import os
import re
import subprocess
import sys

# Android module name for each CMake target that is not named alike (the suites are).
MODULE_FOR_TARGET = {
    "platform_adapter": "libplatform_adapter",
    "bounds_checked": "libplatform_adapter_bounds_checked",
    "adapter_core": "libplatform_adapter_core",
    "jpeg_utils": "libplatform_adapter_jpeg_utils",
    "face_utils": "libplatform_adapter_face_utils",
    "eis_utils": "libplatform_adapter_eis_utils",
    "ife_utils": "libplatform_adapter_ife_utils",
    "image_buffer_utils": "libplatform_adapter_image_buffer_utils",
    "host_standin": "libplatform_adapter_host_standin",
    "test_support": "libplatform_adapter_test_support",
    "bounds_checked_test_support": "libplatform_adapter_bounds_checked_test_support",
}
PRODUCT_TARGET = "platform_adapter"
# Options that belong to one CMake build variant (the sanitizer builds), not to the product.
VARIANT_OPTION = re.compile(r"^-f(no-)?sanitize|^-fno-omit-frame-pointer$")
VERSION_SCRIPT_OPTION = "-Wl,--version-script="

TOKEN = re.compile(r"""
    (?P<space>\s+) | (?P<line_comment>//[^\n]*) | (?P<block_comment>/\*.*?\*/)
  | (?P<string>"(?:[^"\\\n]|\\.)*") | (?P<integer>-?\d+)
  | (?P<ident>[A-Za-z_][A-Za-z0-9_]*) | (?P<punct>[{}\[\]:,=+])
""", re.VERBOSE | re.DOTALL)


class BlueprintError(Exception):
    pass


def tokenize(text):
    tokens, position = [], 0
    while position < len(text):
        match = TOKEN.match(text, position)
        if match is None:
            line = text.count("\n", 0, position) + 1
            raise BlueprintError(f"line {line}: unexpected character {text[position]!r}")
        kind = match.lastgroup
        if kind not in ("space", "line_comment", "block_comment"):
            tokens.append((kind, match.group(kind), text.count("\n", 0, position) + 1))
        position = match.end()
    tokens.append(("end", "", text.count("\n") + 1))
    return tokens


class Parser:
    """Blueprint's module definitions: `type { name: value, ... }`, values being
    strings, integers, booleans, lists and maps. Variables are not used here and
    are refused."""

    def __init__(self, text):
        self.tokens = tokenize(text)
        self.index = 0

    def peek(self):
        return self.tokens[self.index]

    def take(self, kind=None, value=None):
        token = self.tokens[self.index]
        if (kind and token[0] != kind) or (value and token[1] != value):
            raise BlueprintError(f"line {token[2]}: expected {value or kind}, found {token[1]!r}")
        self.index += 1
        return token

    def modules(self):
        found = []
        while self.peek()[0] != "end":
            module_type = self.take("ident")[1]
            self.take("punct", "{")
            found.append((module_type, self.properties("}")))
        return found

    def properties(self, closing):
        props = {}
        while self.peek()[1] != closing:
            name = self.take("ident")
            self.take("punct", ":")
            if name[1] in props:
                raise BlueprintError(f"line {name[2]}: property {name[1]} given twice")
            props[name[1]] = self.value()
            if self.peek()[1] != closing:
                self.take("punct", ",")
        self.take("punct", closing)
        return props

    def value(self):
        kind, text, line = self.take()
        if kind == "string":
            return bytes(text[1:-1], "utf-8").decode("unicode_escape")
        if kind == "integer":
            return int(text)
        if kind == "ident" and text in ("true", "false"):
            return text == "true"
        if text == "[":
            items = []
            while self.peek()[1] != "]":
                items.append(self.value())
                if self.peek()[1] != "]":
                    self.take("punct", ",")
            self.take("punct", "]")
            return items
        if text == "{":
            return self.properties("}")
        raise BlueprintError(f"line {line}: unexpected {text!r}")


def read_facts(path, source_dir):
    """Sources per target, and the other facts per (kind, target)."""
    sources, facts = {}, {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            kind, target, values = (line.rstrip("\n").split(" ", 2) + [""])[:3]
            items = [item for item in values.split(";") if item]
            if kind == "sources":
                sources[target] = sorted(os.path.relpath(item, source_dir) for item in items)
            else:
                facts[(kind, target)] = [item for item in items if not VARIANT_OPTION.search(item)]
    return sources, facts


def merged_list(modules, module, key):
    """A list property with those of the module's defaults before it."""
    values = []
    for default in module.get("defaults", []):
        values += merged_list(modules, modules[default], key)
    return values + module.get(key, [])


def main():
    source_dir, facts_path = sys.argv[1], sys.argv[2]
    blueprint = os.path.join(source_dir, "Android.bp")
    problems = []

    unformatted = subprocess.run(["bpfmt", "-l", blueprint], capture_output=True, text=True)
    if unformatted.returncode != 0 or unformatted.stdout.strip():
        diff = subprocess.run(["bpfmt", "-d", blueprint], capture_output=True, text=True)
        problems.append("Android.bp is not in bpfmt's format:\n" + (diff.stdout or unformatted.stderr))

    try:
        with open(blueprint, encoding="utf-8") as text:
            parsed = Parser(text.read()).modules()
    except BlueprintError as error:
        print(f"Android.bp does not parse: {error}")
        return 1
    modules = {props["name"]: props for _, props in parsed}
    module_types = {props["name"]: module_type for module_type, props in parsed}
    sources, facts = read_facts(facts_path, source_dir)

    for target, target_sources in sorted(sources.items()):
        name = MODULE_FOR_TARGET.get(target, target)
        if name not in modules:
            problems.append(f"no module {name} for the CMake target {target}")
            continue
        listed = sorted(modules[name].get("srcs", []))
        if listed != target_sources:
            only_cmake = sorted(set(target_sources) - set(listed))
            only_bp = sorted(set(listed) - set(target_sources))
            problems.append(f"{name}: sources differ from the CMake target {target}"
                            f" (only in CMake: {only_cmake}; only in Android.bp: {only_bp})")
    built = {MODULE_FOR_TARGET.get(target, target) for target in sources}
    for name, module_type in sorted(module_types.items()):
        if module_type == "cc_test" and name not in built:
            problems.append(f"the test module {name} has no CMake suite")

    for (kind, target), target_options in sorted(facts.items()):
        if kind != "compile_options":
            continue
        module = modules.get(MODULE_FOR_TARGET.get(target, target))
        if module is None:
            continue
        cflags = merged_list(modules, module, "cflags")
        for option in target_options:
            if option not in cflags:
                problems.append(f"{module['name']}: the compile option {option} of {target} is not in its cflags")

    product = modules.get(MODULE_FOR_TARGET[PRODUCT_TARGET])
    if product is not None:
        layers = sorted(MODULE_FOR_TARGET.get(layer, layer) for layer in facts.get(("layers", PRODUCT_TARGET), []))
        if sorted(product.get("whole_static_libs", [])) != layers:
            problems.append(f"{product['name']}: whole_static_libs are not the CMake build's layers {layers}")
        ldflags = merged_list(modules, product, "ldflags")
        for option in facts.get(("link_options", PRODUCT_TARGET), []):
            if option.startswith(VERSION_SCRIPT_OPTION):
                script = os.path.relpath(option[len(VERSION_SCRIPT_OPTION):], source_dir)
                if product.get("version_script") != script:
                    problems.append(f"the product's version script is not {script}")
            elif option not in ldflags:
                problems.append(f"the product's link option {option} is not in its ldflags")

    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"Android.bp OK ({len(sources)} modules with the CMake build's sources, bpfmt's format)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
