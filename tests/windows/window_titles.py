#!/usr/bin/env python3
"""Prints the titles of the top-level windows on $DISPLAY, one a line (xprop of each child of the root)."""
import re
import subprocess

tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
for match in re.finditer(r'^\s+0x[0-9a-f]+ "(.*)": ', tree, re.MULTILINE):
    print(match.group(1))
