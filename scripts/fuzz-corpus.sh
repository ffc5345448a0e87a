#!/usr/bin/env bash
# Writes the seed corpus of every fuzz target under fuzz/corpus/<target>/ from the shipped files
# (assets/), the built-in ad documents, and the files a run of the game leaves in its data folder
# (the reminder schedule and the analytics event log, in the exact form the program writes them).
# Long files are cut to a few representative ones so the corpus stays small. Run by hand; the output
# is committed.
#
#   scripts/fuzz-corpus.sh [program]   (the posewall program; default build/debug/posewall)
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/debug/posewall}"
out=fuzz/corpus
rm -rf "$out"
mkdir -p "$out"

copy() {  # copy <target> <file>...
    local t="$1"
    shift
    mkdir -p "$out/$t"
    cp "$@" "$out/$t/"
}
text() {  # text <target> <name> <content>
    mkdir -p "$out/$1"
    printf '%s' "$3" >"$out/$1/$2"
}

copy build_settings assets/Settings/build_settings.json
copy ads_profile assets/Simulation/ads.json
copy analytics_profile assets/Simulation/analytics.json
copy attribution_profile assets/Simulation/attribution.json
copy remoteconfig_profile assets/Simulation/remoteconfig.json
copy level_file assets/Level/Level_001.json assets/Level/Level_025.json assets/Level/Level_050.json
copy level_table assets/Table/LevelTable_LevelDatas_a.json assets/Table/LevelTable_LevelDatas_b.json
copy theme assets/Theme/*.json
copy shop_catalogue assets/Shop/cars.json assets/Shop/controls.json

# The built-in remote documents, as the remote configuration serves them by default.
text ad_document banner.json '{
  "default": "a1,a2,f1,f2,u",
  "tr":      "a1,a2,f1,f2,u",
  "br":      "a1,a2,f1,f2,u",
  "us":      "a2,a1,f1,f2,u",
  "local":   ""
}'
text ad_document inter.json '{
  "default": "a2,a1,f1,f2,u",
  "tr":      "f2,f1,u,a1,a2",
  "br":      "a2,a1,u,f2,f1",
  "cn":      "u,f2,a1,a2,f1",
  "local":   ""
}'
text ad_document rewarded.json '{
  "default": "f2,u,f1,a1,a2",
  "tr":      "f2,u,f1,a1,a2,a3,f3",
  "br":      "f2,u,f1,a1,a2,a3,f3",
  "cn":      "u,f2,a1,a2,f1",
  "local":   ""
}'
text interstitial_rule builtin.json '{
  "3|15":  ["default"],
  "local": []
}'
text interstitial_rule countries.json '{"2|10": ["br", "tr"], "5|20": ["default"]}'
text ad_order banner 'a1,a2,f1,f2,u'
text ad_order inter 'f2,f1,u,a1,a2'
text ad_order rewarded 'f2,u,f1,a1,a2,a3,f3'

# A remote documents file of "posewall ads": the built-in documents with a country's own orders.
python3 - "$out/ads_tool" <<'EOF'
import json, os, sys
os.makedirs(sys.argv[1], exist_ok=True)
orders = '{"default": "a2,a1,f1,f2,u", "tr": "f2,f1,u,a1,a2", "local": ""}'
docs = {"ad_banner": '{"default": "a1,a2,f1,f2,u", "tr": "a1,f1,u"}', "ad_inter": orders,
        "ad_config": '{"default": "f2,u,f1,a1,a2", "tr": "u,f2,a1,a2,f1"}', "ad_retry": '{"default": "u,a1"}',
        "ad_inter_country": '{"2|10": ["tr"], "3|15": ["default"]}'}
open(os.path.join(sys.argv[1], 'remote.json'), 'w').write(json.dumps(docs, indent=2) + '\n')
open(os.path.join(sys.argv[1], 'blank.json'), 'w').write('{"ad_inter": "", "ad_inter_country": "[]"}\n')
EOF

# The stored list and range texts.
text int_list skins '0|3|7|12'
text int_list empty ''
text float_range gap '1.5-3'
text float_range whole '0-10'

# The shop's saved state as the shop writes it: a car with two colours, a locked car, a control.
text shop_save cars '{"Datas":[{"Index":0,"Used":true,"Lock":false,"VideoWatched":0,"SubSaves":[{"Index":0,"Used":true,"Lock":false,"VideoWatched":0,"SubSaves":[]},{"Index":1,"Used":false,"Lock":true,"VideoWatched":2,"SubSaves":[]}]},{"Index":1,"Used":false,"Lock":true,"VideoWatched":1,"SubSaves":[]}]}'
text shop_save controls '{"Datas":[{"Index":0,"Used":true,"Lock":false,"VideoWatched":0,"SubSaves":[]}]}'

# WAV clips: each shipped clip with its samples cut to the first 256 bytes.
mkdir -p "$out/wav"
python3 - "$out/wav" assets/AudioClip/*.wav <<'EOF'
import struct, sys, os
dest = sys.argv[1]
for path in sys.argv[2:]:
    b = open(path, 'rb').read()
    at, chunks = 12, []
    while at + 8 <= len(b):
        cid, size = b[at:at + 4], struct.unpack('<I', b[at + 4:at + 8])[0]
        body = b[at + 8:at + 8 + size]
        if cid == b'data':
            body = body[:256]
        chunks.append(cid + struct.pack('<I', len(body)) + body + (b'\0' if len(body) & 1 else b''))
        at += 8 + size + (size & 1)
    data = b''.join(chunks)
    open(os.path.join(dest, os.path.basename(path)), 'wb').write(b'RIFF' + struct.pack('<I', 4 + len(data)) + b'WAVE' + data)
EOF

# What a short run leaves in its data folder.
if [ -x "$program" ]; then
    data=$(mktemp -d)
    "$program" --headless --autoplay --levels 2 --fast --data "$data" >/dev/null 2>&1 || true
    [ -f "$data/notifications.json" ] && copy notification_schedule "$data/notifications.json"
    log=$(find "$data" -name 'events.jsonl' -o -name 'analytics*.jsonl' | head -1)
    if [ -n "$log" ]; then
        mkdir -p "$out/event_log"
        head -n 60 "$log" >"$out/event_log/run.jsonl"
    fi
    rm -rf "$data"
fi
# Without a program (or when a run left none), the same files as the program writes them.
if [ ! -d "$out/notification_schedule" ]; then
    text notification_schedule notifications.json '{
  "channels": [
    {
      "canBypassDnd": false,
      "canShowBadge": false,
      "description": "Generic notifications",
      "enableLights": false,
      "enableVibration": true,
      "id": "channel_id",
      "importance": 4,
      "lockScreenVisibility": 0,
      "name": "Default Channel",
      "vibrationPattern": []
    }
  ],
  "nextId": 3,
  "scheduled": [
    {
      "channel": "channel_id",
      "fireTime": "2026-03-02 02:00:00",
      "group": "",
      "id": 1,
      "largeIcon": "icon_1",
      "repeatIntervalSeconds": 86400,
      "shouldAutoCancel": true,
      "showTimestamp": true,
      "smallIcon": "icon_0",
      "text": "Can you pack all the goods?",
      "title": "Time to relax your brain!"
    },
    {
      "channel": "channel_id",
      "fireTime": "2026-03-04 02:00:00",
      "group": "",
      "id": 2,
      "largeIcon": "icon_1",
      "repeatIntervalSeconds": 0,
      "shouldAutoCancel": true,
      "showTimestamp": true,
      "smallIcon": "icon_0",
      "text": "Check your intelligence!",
      "title": "Time to solve the puzzle!"
    }
  ]
}
'
fi
if [ ! -d "$out/event_log" ]; then
    common='"v":2,"user_id":"3a7c4b2e-1f60-4d8e-9b21-5c0e7d9a4f13","session_id":"0f8fad5b-d9cb-469f-a165-70867728950e","session_num":3,"client_ts":1772366400,"sdk_version":"rest api v2","os_version":"android 13","manufacturer":"Google","device":"Pixel 7","platform":"android","build":"0.1.0"'
    text event_log run.jsonl "{\"category\":\"user\",$common}
{\"category\":\"progression\",$common,\"event_id\":\"Complete:game:level:3\",\"attempt_num\":2,\"score\":40}
{\"category\":\"design\",$common,\"event_id\":\"homepage:set:sound\",\"value\":1.5}
{\"category\":\"session_end\",$common,\"length\":95}
{\"event\":\"remote ad config\",\"service\":\"remoteconfig\",\"ts\":1}
{\"category\":\"design\",\"v\":2,\"user_id\""
fi
# A killed run's open-session record (first line), then its event log.
mkdir -p "$out/analytics_restart"
{
    echo '{"session_id":"0f8fad5b-d9cb-469f-a165-70867728950e","session_num":3,"start":1772366400}'
    cat "$out/event_log/"*
} >"$out/analytics_restart/killed"
du -sh "$out"
