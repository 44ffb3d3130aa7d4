#!/usr/bin/env bash
# The program as it starts: exactly one window "ZNS Word 1.4" at its place and size,
# the toolbar's ten buttons drawn where the layout puts them and each one working
# where it is drawn, and the two about windows from the About menu.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/driver.sh"
e2e_start
start_program "$binary"
sleep 0.5

visible=$(xdotool search --onlyvisible --pid "$APP_PID" --name '.' 2>/dev/null | sort -u)
check "exactly one window is shown" [ "$(wc -w <<<"$visible")" -eq 1 ]
check "its title is 'ZNS Word 1.4'" [ "$(xdotool getwindowname "$MAIN")" = "ZNS Word 1.4" ]

# The window manager reports the client's place and the frame around it.
info=$(xwininfo -id "$MAIN")
field() { awk -F: -v name="$1" '$1 ~ name {gsub(/ /, "", $2); print $2}' <<<"$info"; }
read -r frameLeft _ frameTop _ < <(xprop -id "$MAIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
outerX=$(($(field "Absolute upper-left X") - frameLeft))
outerY=$(($(field "Absolute upper-left Y") - frameTop))
check "the outer top-left corner is at 188,171 (found $outerX,$outerY)" [ "$outerX,$outerY" = "188,171" ]
size="$(field Width)x$(field Height)"
check "the client area with the menu bar is 533x347 (found $size)" [ "$size" = "533x347" ]

# Across the toolbar just inside the buttons' top edge, every pixel belongs either to a
# button (its frame or face) or to the bare toolbar, whose colour the separators show.
grab "$MAIN"
row=$((kMenuBarHeight + kButtonTop + 2))
bare=$(pixel 268 "$row")
expected=
for x in $(seq 0 270); do
  inside=0
  for index in "${!kButtonLefts[@]}"; do
    left=${kButtonLefts[index]}
    [ "$x" -ge "$left" ] && [ "$x" -lt $((left + kButtonWidths[index])) ] && inside=1
  done
  expected+=$inside
done
found=$(row_pixels "$row" 0 270 | awk -v bare="$bare" '{printf "%d", $1 != bare}')
check "the ten buttons are drawn at x 0,25,49,74,105,130,155,180,213,238 with widths 25,24,25,23,25..." \
  [ "$found" = "$expected" ]
[ "$found" = "$expected" ] || { echo "  expected $expected"; echo "  found    $found"; }
# Above and below them the toolbar shows as it does in the first separator's gap (the
# etched edge above); on their top and bottom rows, the buttons' frames.
gap=100
top=$((kMenuBarHeight + kButtonTop))
bottom=$((top + kButtonHeight - 1))
edges=
for index in "${!kButtonLefts[@]}"; do
  middle=$((kButtonLefts[index] + kButtonWidths[index] / 2))
  for y in $((top - 1)) "$top" "$bottom" $((bottom + 1)); do
    same=0
    [ "$(pixel "$middle" "$y")" = "$(pixel "$gap" "$y")" ] && same=1
    if { [ "$y" -eq "$top" ] || [ "$y" -eq "$bottom" ]; } && [ "$same" -eq 1 ]; then edges+=" $((index + 1))"; fi
    if [ "$y" -ne "$top" ] && [ "$y" -ne "$bottom" ] && [ "$same" -eq 0 ]; then edges+=" $((index + 1))"; fi
  done
done
check "the buttons are 25 pixels high from y 2 of the toolbar${edges:+ (not so:$edges)}" [ -z "$edges" ]

# Each button, pressed in its middle, does its own command: five open their dialogs.
for entry in "2:Open" "3:Save As" "9:Font" "10:Find"; do
  button=${entry%%:*} title=${entry#*:}
  toolbar "$button"
  if dialog=$(window_named "$title"); then
    pass "toolbar button $button opens '$title'"
    close_window "$dialog"
    window_gone "$title" || abort "'$title' did not close"
  else
    fail "toolbar button $button opens '$title'"
  fi
done
# With no printer at all, Print says so in the failure box.
toolbar 4
if box=$(window_named "ZNS Word"); then
  pass "toolbar button 4 prints (no printer here: the failure box shows)"
  activate "$box"
  keys Return
  window_gone "ZNS Word" || abort "the failure box did not close"
else
  fail "toolbar button 4 prints"
fi

activate "$MAIN"
type_text "Benvenuti in ZNS Word"
shot "$MAIN" main-window
keys shift+Home
toolbar 8
check "toolbar button 8 cuts the selection" [ "$(clipboard)" = "Benvenuti in ZNS Word" ]
toolbar 7
toolbar 7
check "toolbar button 7 pastes" [ "$(editor_text)" = "Benvenuti in ZNS WordBenvenuti in ZNS Word" ]
keys ctrl+End
toolbar 5
check "toolbar button 5 undoes the last paste" [ "$(editor_text)" = "Benvenuti in ZNS Word" ]
toolbar 1
check "toolbar button 1 empties the editor" [ -z "$(editor_text)" ]

menu About 1
if form=$(window_named "DIRadu"); then
  pass "About > ZNS shows the maker's window"
  shot "$form" about-maker
  close_window "$form"
  window_gone "DIRadu" || abort "the maker's window did not close"
else
  fail "About > ZNS shows the maker's window"
fi
menu About 2
if form=$(window_named "ZNS Word"); then
  pass "About > ZNS Word shows the product's window"
  shot "$form" about-product
  close_window "$form"
  window_gone "ZNS Word" || abort "the product's window did not close"
else
  fail "About > ZNS Word shows the product's window"
fi
finish
