"""A small terminal emulator for the byte stream that the program writes,
shared by the soak test and the benchmarks (scripts/bench).

It takes cursor addressing, erasing, SGR colours, the line-drawing set and
UTF-8, and keeps 80 x 25 cells with PC colour numbers. The stream may come in
pieces cut anywhere: a sequence or character cut at the end of a piece waits
for the next. Anything it does not know is listed in `unknown`. With `watch`
set to (row, col, callback) it calls callback(term) whenever the cursor
arrives at that cell, which is where the program leaves it after a whole
screen has been drawn.
"""

import codecs
import re

BOX = "\u2500"
DEFAULT = 16

TOKEN = re.compile(
    rb"\x1b\[([0-9;?<=>]*)([ -/]*)([@-~])"  # CSI
    rb"|\x1b([()])(.)"                     # character set
    rb"|\x1b(.)"                           # any other escape
    rb"|(\r)|(\n)"
    rb"|([^\x1b\r\n]+)",
    re.S,
)

# What may be left at the end of a piece: the start of an escape sequence.
UNFINISHED = re.compile(rb"\x1b(\[[0-9;?<=>]*[ -/]*|[()])?\Z")


def pc_of(ansi):
    return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2)


class Terminal:
    def __init__(self, columns=80, rows=25):
        self.columns = columns
        self.rows = rows
        self.cells = [[(" ", DEFAULT, DEFAULT)] * columns for _ in range(rows)]
        self.row = 0
        self.col = 0
        self.fg = DEFAULT
        self.bg = DEFAULT
        self.bold = False
        self.autowrap = True
        self.wrap_pending = False
        self.line_drawing = False
        self.unknown = []
        self.watch = None  # (row, col, callback)
        self._pending = b""
        self._utf8 = codecs.getincrementaldecoder("utf-8")("replace")

    def text(self, row):
        return "".join(cell[0] for cell in self.cells[row]).rstrip(" ")

    def screen_text(self):
        """The whole screen, one line per row, trailing blanks dropped."""
        return "\n".join(self.text(r) for r in range(self.rows))

    def colours_at(self, row, col):
        """The (foreground, background) of a cell, as PC colour numbers (DEFAULT for none)."""
        return self.cells[row][col][1:]

    # --- writing ------------------------------------------------------------

    def _line_feed(self):
        if self.row + 1 == self.rows:
            del self.cells[0]
            self.cells.append([(" ", DEFAULT, self.bg)] * self.columns)
        else:
            self.row += 1

    def _put(self, ch):
        if self.wrap_pending and self.autowrap:
            self.col = 0
            self._line_feed()
        self.wrap_pending = False
        fg = self.fg
        if self.bold and fg < 8:
            fg += 8
        self.cells[self.row][self.col] = (ch, fg, self.bg)
        if self.col + 1 < self.columns:
            self.col += 1
        else:
            self.wrap_pending = True

    def _write(self, chunk):
        for ch in self._utf8.decode(chunk):
            if ch == BOX or (self.line_drawing and ch == "q"):
                self._put(BOX)
            elif ch == "\b":
                self.col = max(self.col - 1, 0)
                self.wrap_pending = False
            elif " " <= ch <= "~":
                self._put(ch)
            else:
                self.unknown.append("character %r" % ch)

    # --- control sequences -------------------------------------------------------

    def _csi(self, params, intermediates, final):
        if intermediates:
            self.unknown.append("CSI %s%s%s" % (params, intermediates, final))
            return
        if params.startswith("?"):
            if final in "hl":
                for mode in params[1:].split(";"):
                    if mode == "7":
                        self.autowrap = final == "h"
                    elif mode != "25":
                        self.unknown.append("private mode " + mode)
            else:
                self.unknown.append("CSI %s%s" % (params, final))
            return
        values = [int(p) if p else 0 for p in params.split(";")] if params else []

        def arg(k, fallback):
            return values[k] if k < len(values) and values[k] != 0 else fallback

        self.wrap_pending = False
        if final in "Hf":
            self.row = min(arg(0, 1), self.rows) - 1
            self.col = min(arg(1, 1), self.columns) - 1
        elif final == "C":
            self.col = min(self.col + arg(0, 1), self.columns - 1)
        elif final == "D":
            self.col = max(self.col - arg(0, 1), 0)
        elif final == "A":
            self.row = max(self.row - arg(0, 1), 0)
        elif final == "B":
            self.row = min(self.row + arg(0, 1), self.rows - 1)
        elif final == "J" and values in ([2], [2, 0]):
            self.cells = [[(" ", DEFAULT, self.bg)] * self.columns for _ in range(self.rows)]
        elif final == "K" and values in ([], [0]):
            line = self.cells[self.row]
            for c in range(self.col, self.columns):
                line[c] = (" ", DEFAULT, self.bg)
        elif final == "m":
            for p in values or [0]:
                if p == 0:
                    self.fg = self.bg = DEFAULT
                    self.bold = False
                elif p == 1:
                    self.bold = True
                elif p == 22:
                    self.bold = False
                elif 30 <= p <= 37:
                    self.fg = pc_of(p - 30)
                elif p == 39:
                    self.fg = DEFAULT
                elif 40 <= p <= 47:
                    self.bg = pc_of(p - 40)
                elif p == 49:
                    self.bg = DEFAULT
                elif 90 <= p <= 97:
                    self.fg = 8 + pc_of(p - 90)
                else:
                    self.unknown.append("SGR %d" % p)
        else:
            self.unknown.append("CSI %s%s" % (params, final))

    def feed(self, data):
        data = self._pending + data
        unfinished = UNFINISHED.search(data)
        self._pending = data[unfinished.start():] if unfinished else b""
        if unfinished:
            data = data[:unfinished.start()]
        watch = self.watch
        for m in TOKEN.finditer(data):
            before = (self.row, self.col)
            if m.group(3) is not None:
                self._csi(m.group(1).decode(), m.group(2).decode(), m.group(3).decode())
            elif m.group(4) is not None:
                if m.group(4) == b"(":
                    self.line_drawing = m.group(5) == b"0"
            elif m.group(6) is not None:
                self.unknown.append("ESC %r" % m.group(6))
            elif m.group(7) is not None:
                self.col = 0
                self.wrap_pending = False
            elif m.group(8) is not None:
                self._line_feed()
                self.wrap_pending = False
            else:
                self._write(m.group(9))
            if watch is not None and (self.row, self.col) == watch[:2] and before != watch[:2]:
                watch[2](self)

    def close(self):
        """The stream has ended: a sequence or character left unfinished is
        listed in `unknown`."""
        if self._pending:
            self.unknown.append("unfinished at the end: %r" % self._pending)
        if self._utf8.decode(b"", final=True):
            self.unknown.append("a UTF-8 character cut at the end")
