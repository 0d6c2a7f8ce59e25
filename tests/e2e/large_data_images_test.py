# SPDX-License-Identifier: GPL-3.0-or-later
"""Images of data of any shape and size come in bounded time: through the
graph call, in a terminal of 3840 × 2160 pixels (the largest image drawn)
that shows sixel or kitty images, each graph's image comes within a few
seconds, however its points lie. A zigzag of 2000 points once took 203 s
here, a million points in no order 26 s."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_pty import KITTY, first_image  # noqa: E402

GRAPH_CALL = None
SIZE = (3840, 2160)
# The goal is 2 s on a developer's machine; the limit leaves room for a
# slower, busier one, and is still far below what the slow cases took.
LIMIT = 6.0
RASTER = re.compile(rb'\x1bP[0-9;]*q"1;1;(\d+);(\d+)')


class ImagesOfLargeData(unittest.TestCase):
    def test_every_shape_and_size_as_a_sixel_image_in_bounded_time(self):
        for shape in ("zigzag", "random", "sine"):
            for count in (2000, 1000000):
                with self.subTest(shape=shape, count=count):
                    seconds, output = first_image([GRAPH_CALL, shape, str(count)], SIZE)
                    raster = RASTER.search(output)
                    self.assertIsNotNone(raster, "no sixel image: %r" % output[-200:])
                    # The terminal's width, its height less the prompt's line.
                    self.assertEqual((int(raster.group(1)), int(raster.group(2))), (3840, 2124))
                    self.assertLess(seconds, LIMIT)

    def test_a_million_points_in_no_order_as_a_kitty_image_in_bounded_time(self):
        seconds, output = first_image([GRAPH_CALL, "random", "1000000"], SIZE, KITTY)
        self.assertIn(b"\x1b_Ga=T,f=24,o=z", output)  # raw pixels through zlib
        self.assertLess(seconds, LIMIT)


if __name__ == "__main__":
    GRAPH_CALL = sys.argv.pop(1)
    unittest.main()
