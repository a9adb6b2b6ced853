#!/usr/bin/env python3
"""sitemap.py: writes the sitemap of a folder of HTML pages."""

import os
from datetime import datetime, timezone

## Pages whose names start with these are left out.
HIDDEN = ('_', '.')
PRIORITY = 0.5


class Page:
    '''One page of the site, with the time it last changed.'''

    def __init__(self, path, root):
        self.url = path[len(root):].replace(os.sep, "/")
        self.changed = datetime.fromtimestamp(os.path.getmtime(path), tz=timezone.utc)

    @property
    def entry(self):
        stamp = self.changed.strftime('%Y-%m-%d')
        return f"  <url><loc>{self.url}</loc><lastmod>{stamp}</lastmod></url>\n"


def pages(root):
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith('.html') and not name.startswith(HIDDEN):
                yield Page(os.path.join(folder, name), root)


if __name__ == "__main__":
    found = list(pages("public"))
    print(len(found), "pages", 1e3, 0x1F, sep='\t')  # a summary for the log
    with open("public/sitemap.xml", "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<urlset>\n')
        out.writelines(page.entry for page in found)
        out.write(r"</urlset>" + b"\n".decode())
