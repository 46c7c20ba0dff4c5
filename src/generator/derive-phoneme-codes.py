#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Derives the English phoneme codes of PhonemeCodes.inc from the installed espeak-ng (Debian 12,
# espeak-ng 1.51): /usr/bin/python3 derive-phoneme-codes.py README.md docs/*.md packaging/man/*.scd
# prints the codes a say may use, then (after a line "other:") every other mnemonic of the
# voice's tables. Codes holding "-" (the separator the program writes between elements) stay out
# of the first list; the second lets a say be read as espeak-ng reads it, longest code first,
# before a code is refused.
import struct,subprocess,sys,re,glob
d=open('/usr/lib/x86_64-linux-gnu/espeak-ng-data/phontab','rb').read()
n=struct.unpack_from('<I',d,0)[0]; at=4; tables={}
for t in range(n):
    cnt=d[at]; name=d[at+4:at+36].split(b'\0')[0].decode(); at+=36; ph=[]
    for i in range(cnt):
        e=d[at:at+16]; at+=16
        ph.append((e[0:4].split(b'\0')[0].decode('latin1'),e[11]))
    tables.setdefault(name,ph)
sound={2,3,4,5,6,7,8}
known=set(m for t in ('base1','consonants','en','en-us') for m,ty in tables[t] if m and ty in sound)
vowels=set(m for t in ('en','en-us') for m,ty in tables[t] if ty==2)
# The consonants English text is spoken with: what espeak-ng emits for plain English prose.
text=' '.join(open(f,errors='ignore').read() for f in sys.argv[1:])
text=re.sub(r'[^A-Za-z ]+',' ',text)
out=subprocess.run(['espeak-ng','-v','en-us','-q','-x',text],capture_output=True,text=True).stdout
emitted=set(); ordered=sorted(known,key=len,reverse=True)
for w in out.split():
    w=w.replace("'",'').replace(',','')
    i=0
    while i<len(w):
        for m in ordered:
            if w.startswith(m,i): emitted.add(m); i+=len(m); break
        else: i+=1
cands=sorted(vowels|{m for m in emitted if m not in vowels})
ok=[]
for c in cands:
    # Alone, or between two consonants (some vowels change at a word's end).
    back=[subprocess.run(['espeak-ng','-v','en-us','-q','-x',f'[[{w}]]'],capture_output=True,
                         text=True).stdout.strip().replace("'",'').replace(',','') for w in (c,f'b{c}d')]
    if back[0]==c or back[1]==f'b{c}d': ok.append(c)
    else: print('no round trip:',c,'->',back,file=sys.stderr)
ok=[c for c in ok if '-' not in c]
print(' '.join(ok))
print('other:', ' '.join(sorted(set(m for t in ('base','base1','consonants','en','en-us')
                                   for m,ty in tables[t] if m and ty in sound) - set(ok))))
