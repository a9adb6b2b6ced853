#!/usr/bin/env python3
# Lists the files of the given library folders whose file-local names (in an
# anonymous namespace, or static functions) another file of the same folder
# also uses: those files are compiled alone in a unity build (zov_unity_build).
# Usage: scripts/unity-skips.py gui editor mainform
import collections
import os
import re
import sys
def names(path):
    s=open(path,encoding='utf-8',errors='replace').read()
    out=set()
    # file-local blocks: anonymous namespaces (column 0) and static definitions
    for m in re.finditer(r'^namespace \{\n(.*?)^\} // namespace', s, re.S|re.M):
        b=m.group(1)
        for l in b.split('\n'):
            if not l or l[0] in ' \t/#}': continue
            mm=re.match(r'(?:template\s*<[^>]*>\s*)?(?:struct|class|enum(?: class)?|union)\s+(\w+)',l)
            if mm: out.add(mm.group(1)); continue
            mm=re.match(r'using (\w+)\s*=',l)
            if mm: out.add(mm.group(1)); continue
            mm=re.match(r'[\w:<>,\*&\s]+?[\s\*&](\w+)\s*(\(|\[|=|\{|;)',l)
            if mm: out.add(mm.group(1))
    for m in re.finditer(r'^static [\w:<>,\*&\s]+?[\s\*&](\w+)\s*\(', s, re.M):
        out.add(m.group(1))
    return out
skips=[]
for d in sys.argv[1:]:
    files=[os.path.join(d,f) for f in sorted(os.listdir(d)) if f.endswith('.cpp')]
    owner=collections.defaultdict(list)
    for f in files:
        for n in names(f): owner[n].append(f)
    bad=set()
    for n,fs in owner.items():
        if len(fs)>1: bad.update(fs)
    print(d, len(files), 'files,', len(bad), 'with shared local names', file=sys.stderr)
    skips+=sorted(bad)
print('\n'.join(skips))
