#!/usr/bin/env bash
# Brings the interface translation sources (resources/translations/palvek_<code>.ts) in step with the
# code: new texts are added unfinished, vanished ones marked obsolete, finished translations kept. No
# source locations are written, so a second run changes nothing. The build compiles the .ts files to .qm.
set -euo pipefail
cd "$(dirname "$0")/.."

LUPDATE=${LUPDATE:-lupdate}
# File code, then the language the translation is for. "zh" is the Simplified Chinese of the key page's
# "zh-cn", "zh_zho" its Traditional Chinese ("zh-tw").
LANGUAGES=(
    zh:zh_CN zh_zho:zh_TW cs:cs nl:nl fr:fr de:de el:el hu:hu id:id it:it ja:ja ko:ko
    pl:pl pt:pt ru:ru es:es th:th vi:vi
)
SOURCES=(base store protocol media engine ui app)

mkdir -p resources/translations
for entry in "${LANGUAGES[@]}"; do
    code=${entry%%:*}
    language=${entry#*:}
    "$LUPDATE" -silent -locations none -extensions cpp,h -I . -target-language "$language" "${SOURCES[@]}" \
        -ts "resources/translations/palvek_${code}.ts"
done
