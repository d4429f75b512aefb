# Draws the QR's SVG (a viewBox of N x N units, one path of unit squares "Mx yh1v1h-1z") as a
# plain PBM image, 8 pixels a unit: each square's corner is taken as it is written.
BEGIN { RS = "^$" }
{
  if (!match($0, /viewBox="0 0 [0-9]+ [0-9]+"/)) exit 1
  split(substr($0, RSTART, RLENGTH), box, /[ "]/); n = box[5]
  match($0, / d="[^"]*"/); d = substr($0, RSTART + 4, RLENGTH - 5)
  count = split(d, squares, /z/)
  for (i = 1; i < count; i++) {
    if (squares[i] !~ /^M[0-9]+ [0-9]+h1v1h-1$/) exit 1
    split(substr(squares[i], 2), at, /[ h]/); dark[at[1], at[2]] = 1
  }
  scale = 8; print "P1"; print n * scale, n * scale
  for (y = 0; y < n * scale; y++) {
    row = ""
    for (x = 0; x < n * scale; x++) row = row (((int(x / scale), int(y / scale)) in dark) ? "1 " : "0 ")
    print row
  }
}
