# Reading a captured screen cell by cell, for the terminal tests that check
# colours. Source it after tmux.sh.

# cells < DUMP: one line per cell of a `capture-pane -p -e -N` dump,
# "ROW<tab>COL<tab>FG<tab>BG<tab>FLAGS<tab>CHAR". tmux writes an SGR only
# where the colours change and carries them on from one line to the next,
# so the state is followed through the whole dump. FG and BG are the SGR
# that selects the colour ("38;5;248", "48;2;0;85;170", "31", "39"), FLAGS
# the attribute numbers set ("5" for blink) or "-".
cells() {
    LC_ALL=C awk '
    function reset() { fg = "39"; bg = "49"; split("", fl) }
    function colour(base, kind, a, b, c) {
        return kind == 5 ? base ";5;" a : base ";2;" a ";" b ";" c
    }
    function sgr(p,   g, n, i, s, m, code, v) {
        n = split(p, g, ";")
        if (n == 0) { reset(); return }
        for (i = 1; i <= n; i++) {
            if (index(g[i], ":")) {             # 38:2::R:G:B, 48:5:N
                m = split(g[i], s, ":")
                if (s[1] != 38 && s[1] != 48) continue
                v = s[2] == 5 ? colour(s[1], 5, s[3]) : colour(s[1], 2, s[m - 2], s[m - 1], s[m])
                if (s[1] == 38) fg = v; else bg = v
                continue
            }
            code = g[i] + 0
            if (code == 38 || code == 48) {
                if (g[i + 1] == 5) { v = colour(code, 5, g[i + 2]); i += 2 }
                else { v = colour(code, 2, g[i + 2], g[i + 3], g[i + 4]); i += 4 }
                if (code == 38) fg = v; else bg = v
            } else if (code == 0) reset()
            else if (code >= 1 && code <= 9) fl[code] = 1
            else if (code == 22) { delete fl[1]; delete fl[2] }
            else if (code >= 23 && code <= 29) delete fl[code - 20]
            else if ((code >= 30 && code <= 37) || code == 39 || (code >= 90 && code <= 97)) fg = code
            else if ((code >= 40 && code <= 47) || code == 49 || (code >= 100 && code <= 107)) bg = code
        }
    }
    function flags(   k, s) {
        s = ""
        for (k = 1; k <= 9; k++) if (k in fl) s = s k
        return s == "" ? "-" : s
    }
    BEGIN { for (k = 1; k < 256; k++) ord[sprintf("%c", k)] = k; reset() }
    {
        col = 0; n = length($0)
        for (i = 1; i <= n; i++) {
            ch = substr($0, i, 1); o = ord[ch]
            if (o == 27) {
                j = i + 1
                if (substr($0, j, 1) == "[") {
                    for (j++; j <= n; j++) { o = ord[substr($0, j, 1)]; if (o >= 64 && o <= 126) break }
                    if (substr($0, j, 1) == "m") sgr(substr($0, i + 2, j - i - 2))
                }
                i = j
                continue
            }
            if (o < 32) continue                # SO/SI around line-drawing letters
            while (o >= 192 && i < n) {         # the rest of a UTF-8 character
                o2 = ord[substr($0, i + 1, 1)]
                if (o2 < 128 || o2 >= 192) break
                i++; ch = ch substr($0, i, 1)
            }
            printf "%d\t%d\t%s\t%s\t%s\t%s\n", NR, ++col, fg, bg, flags(), ch
        }
    }'
}

# capture NAME: the pane with its colours, as $WORK/NAME.raw and the cell
# table $WORK/NAME.
capture() {
    t capture-pane -t talv -p -e -N >"$WORK/$1.raw"
    cells <"$WORK/$1.raw" >"$WORK/$1"
}

# expect NAME ROW COL TEXT [FG BG]: TEXT stands at ROW, COL of capture
# NAME; with FG and BG, every cell of it is in those colours (FG "*": any;
# the ink of a space is never looked at, only its paper).
expect() {
    _msg=$(LC_ALL=C awk -F'\t' -v r="$2" -v c="$3" -v text="$4" -v fg="${5-}" -v bg="${6-}" '
        $1 == r && $2 >= c && length(got) < length(text) {
            got = got $6
            if (bg != "" && ($4 != bg || (fg != "*" && $6 != " " && $3 != fg)) && bad++ < 4)
                wrong = wrong " column " $2 " in " $3 " on " $4 ";"
        }
        END {
            if (got != text) print "shows \"" got "\""
            else if (bad) print "drawn" wrong
        }' "$WORK/$1")
    [ -z "$_msg" ] || fail "row $2, column $3 of the $1 screen: expected \"$4\"${5:+ in $5 on $6}, $_msg"
}

# clock NAME: the four numbers of the big-digit clock, "track index minute
# second"; a glyph that is no digit shows as "?".
clock() {
    LC_ALL=C awk -F'\t' '
    BEGIN {
        g["┌─┐/│ │/└─┘"] = 0; g[" ┐ / │ / ┴ "] = 1; g["┌─┐/┌─┘/└──"] = 2
        g["┌─┐/ ─┤/└─┘"] = 3; g["┬ ┌/└─┼/  ┴"] = 4; g["┌─ /└─┐/──┘"] = 5
        g["┌─ /├─┐/└─┘"] = 6; g["┌─┐/  │/  ┴"] = 7; g["┌─┐/├─┤/└─┘"] = 8
        g["┌─┐/└─┤/ ─┘"] = 9
    }
    $1 >= 7 && $1 <= 9 { ch[$1, $2] = $6 }
    END {
        split("6 16 26 36", cell, " ")
        for (k = 1; k <= 4; k++) {
            out = out (k > 1 ? " " : "")
            for (d = 0; d <= 4; d += 4) {
                key = ""
                for (r = 7; r <= 9; r++) {
                    c = cell[k] + d
                    key = key (r > 7 ? "/" : "") ch[r, c] ch[r, c + 1] ch[r, c + 2]
                }
                out = out ((key in g) ? g[key] : "?")
            }
        }
        print out
    }' "$WORK/$1"
}
