#!/usr/bin/env python3
"""Copies a file of the page (web/) into the site, a document without its comments: the <!-- -->
and /* */ comments of the document and its style sheet. The comments are for the page's
developers; a visit need not download them. (The scripts are minified instead: minify_js.cjs.)

Usage: page_without_comments.py SOURCE DESTINATION
"""
import re
import sys


def without_comments(name, text):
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
