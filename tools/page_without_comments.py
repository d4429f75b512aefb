#!/usr/bin/env python3
"""Copies a file of the page (web/) into the site without its comments: the lines of a script
that are a // comment, and the <!-- --> and /* */ comments of a document and its style sheet.
The comments are for the page's developers; a visit need not download them.

Usage: page_without_comments.py SOURCE DESTINATION
"""
import re
import sys


def without_comments(name, text):
    if name.endswith(".js"):
        return re.sub(r"^[ \t]*//.*\n", "", text, flags=re.M)
    if name.endswith(".html"):
        text = re.sub(r"[ \t]*<!--.*?-->\n?", "", text, flags=re.S)
        return re.sub(r"[ \t]*/\*.*?\*/\n?", "", text, flags=re.S)
    return text


def main():
    source, destination = sys.argv[1:3]
    with open(source, encoding="utf-8") as file:
        text = file.read()
    with open(destination, "w", encoding="utf-8") as file:
        file.write(without_comments(source, text))


if __name__ == "__main__":
    main()
