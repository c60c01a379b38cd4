#!/usr/bin/env python3
"""Checks that each layer of the product sees only itself and the layers below.

    check_layer_includes.py LAYER_INCLUDES COMPILER [FLAG...]

LAYER_INCLUDES is written by tests/CMakeLists.txt: one line "LAYER dir;dir;..."
per layer, the include folders that layer's sources are compiled with. Each row
below compiles a one-line source that includes a header, with that layer's
include folders: an include of a layer above or of a sibling utility must fail
because the header is not found; an include the layer may make must compile,
which shows that the refusals come from the layering, not from a broken command.
"""
import os
import subprocess
import sys
import tempfile

# layer, header included, whether the layer may include it
CASES = [
    ("bounds_checked", "bounds_checked/bounds_checked.h", True),
    ("bounds_checked", "platform_adapter/CommonUtils.h", False),
    ("bounds_checked", "platform_adapter/detail/Log.h", False),
    ("bounds_checked", "tag_relation/TagMapRelation.h", False),
    ("adapter_core", "platform_adapter/CommonUtils.h", True),
    ("adapter_core", "tag_relation/TagMapRelation.h", True),
    ("adapter_core", "bounds_checked/bounds_checked.h", True),
    ("adapter_core", "platform_adapter/utils/JPEG/JPEGUtils.h", False),
    ("adapter_core", "host_standin/MetadataStore.h", False),
    ("ife_utils", "tag_relation/TagMapRelation.h", True),
    ("face_utils", "platform_adapter/utils/face/FDUtils.h", True),
    ("face_utils", "platform_adapter/detail/Log.h", True),
    ("face_utils", "platform_adapter/utils/JPEG/JPEGUtils.h", False),
    ("jpeg_utils", "platform_adapter/utils/eis/EISUtils.h", False),
    ("eis_utils", "platform_adapter/utils/ife/HWLIFEUtils.h", False),
    ("ife_utils", "platform_adapter/utils/image_buffer/ImageBufferUtils.h", False),
    ("image_buffer_utils", "platform_adapter/utils/face/FDUtils.h", False),
    ("bounds_checked_test_support", "tests/support/GuardedBuffer.h", True),
    ("bounds_checked_test_support", "host_standin/MetadataStore.h", False),
    ("bounds_checked_test_support", "platform_adapter/PlatformAdapter.h", False),
]
# How g++ and clang say that the included header itself is not found (not one
# it includes in turn).
NOT_FOUND = ("{}: No such file or directory", "'{}' file not found")


def read_layers(path):
    layers = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            layer, _, dirs = line.rstrip("\n").partition(" ")
            layers[layer] = [d for d in dirs.split(";") if d]
    return layers


def compile_include(compiler, flags, dirs, header, scratch):
    source = os.path.join(scratch, "layer_include.cpp")
    with open(source, "w", encoding="utf-8") as text:
        text.write(f'#include "{header}"\n')
    command = [compiler, *flags, "-std=c++17", "-fsyntax-only", *[f"-I{d}" for d in dirs], source]
    return subprocess.run(command, capture_output=True, text=True)


def main():
    layers = read_layers(sys.argv[1])
    compiler, flags = sys.argv[2], sys.argv[3:]
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        for layer, header, allowed in CASES:
            if layer not in layers:
                problems.append(f"{layer}: no such layer in the build")
                continue
            result = compile_include(compiler, flags, layers[layer], header, scratch)
            if allowed and result.returncode != 0:
                problems.append(f"{layer} may include {header}, but it does not compile:\n{result.stderr}")
            elif not allowed and result.returncode == 0:
                problems.append(f"{layer} must not include {header}, but the include compiles")
            elif not allowed and not any(n.format(header) in result.stderr for n in NOT_FOUND):
                problems.append(f"{layer} including {header} fails for another reason than a missing header:\n"
                                f"{result.stderr}")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"layer includes OK ({len(CASES)} includes: upward and sideways ones are not found)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
