# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer check finds the includes that cross a layer, and only those."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts"))
import check_layers  # noqa: E402


class LayerCheck(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="layers-")
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as source:
                source.write(text)
        return root

    def test_includes_that_cross_a_layer_are_reported(self):
        cases = [
            ("app/profiles.cpp", "#include <QString>\n"),
            ("app/graph_popup/terminal/text_graph.cpp", "#include <QImage>\n"),
            ("app/graph_popup/plotting/plot_view.cpp", "#include <QtGlobal>\n"),
            ("app/graph_popup/render/pixel_renderer.cpp", "#include <QPainter>\n"),
            ("app/graph_popup/tools/plot_tools.cpp", "#include <QObject>\n"),
            ("app/graph_popup/win32/win32_window.cpp", "#include <QWidget>\n"),
            ("app/graph_popup/xy_graph_popup.cpp", "  #  include <xcb/xcb.h>\n"),
            ("app/graph_popup/tools/readout.cpp", "#include <X11/Xlib.h>\n"),
            ("app/graph_popup/tools/graph_export.cpp", "#include <windows.h>\n"),
            ("app/process/whole_file.cpp", "#include <Windows.h>\n"),
            ("potential/series.cpp", '#include "app/grid.hpp"\n'),
            ("app/graph_popup/plotting/round_ticks.cpp",
             '#include "app/graph_popup/terminal/dot_canvas.hpp"\n'),
            ("app/graph_popup/plotting/plot_view.cpp",
             '#include "app/graph_popup/scene/plot_look.hpp"\n'),
            ("app/graph_popup/scene/plot_scene.cpp",
             '#include "app/graph_popup/render/picture.hpp"\n'),
            ("app/graph_popup/render/pixel_renderer.cpp",
             '#include "app/graph_popup/tools/plot_tools.hpp"\n'),
            ("app/graph_popup/tools/plot_tools.cpp",
             '#include "app/graph_popup/window/graph_window.hpp"\n'),
            ("app/graph_popup/terminal/terminal_backend.cpp",
             '#include "app/graph_popup/tools/marks.hpp"\n'),
            ("app/graph_popup/terminal/terminal_backend.cpp",
             '#include "app/graph_popup/probes/display_probe.hpp"\n'),
            ("app/graph_popup/win32/win32_window.cpp",
             '#include "app/graph_popup/window/graph_window.hpp"\n'),
            ("app/graph_popup/probes/display_probe.cpp",
             '#include "app/graph_popup/module/toolkit_module.hpp"\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path, text=text):
                problems = check_layers.check(self.tree({path: text}))
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(path + ":1:"), problems)

    def test_a_qt_shell_header_used_outside_must_not_bring_qt(self):
        face = "app/graph_popup/window/window_backend.hpp"
        problems = check_layers.check(self.tree({
            "app/graph_popup/xy_graph_popup.cpp": '#include "%s"\n' % face,
            face: "#include <QImage>\n",
        }))
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].startswith(face + ":1:"), problems)

    def test_includes_within_the_layers_pass(self):
        root = self.tree({
            "app/graph_popup/window/graph_window.cpp":
                "#include <QDialog>\n#include <xcb/xcb.h>\n"
                '#include "app/graph_popup/tools/plot_tools.hpp"\n'
                '#include "app/graph_popup/render/pixel_renderer.hpp"\n',
            "app/graph_popup/window/window_backend.hpp":
                '#include "app/graph_popup/module/toolkit_module.hpp"\n',
            "app/graph_popup/probes/x_display_probe.cpp": "#include <X11/Xauth.h>\n",
            "app/graph_popup/win32/win32_window.cpp":
                '#include <windows.h>\n#include "app/graph_popup/tools/plot_tools.hpp"\n',
            "app/process/whole_file_windows.cpp": "#include <windows.h>\n",
            "app/graph_popup/tools/plot_tools.cpp":
                '#include "app/graph_popup/scene/plot_scene.hpp"\n'
                '#include "app/process/whole_file.hpp"\n',
            "app/graph_popup/terminal/terminal_image.cpp":
                '#include "app/graph_popup/render/plot_pixels.hpp"\n',
            "app/graph_popup/terminal/terminal_backend.cpp":
                '#include <sys/ioctl.h>\n#include "app/graph_popup/plotting/plot_range.hpp"\n',
            "app/graph_popup/xy_graph_popup.cpp":
                '#include "app/graph_popup/probes/display_probe.hpp"\n'
                '#include "app/graph_popup/window/window_backend.hpp"\n',
            "app/grid.cpp": '#include "potential/series.hpp"\n#include <queue>\n',
            "potential/series.cpp": '#include "potential/series.hpp"\n#include <cmath>\n',
        })
        self.assertEqual(check_layers.check(root), [])

    def test_the_real_tree_keeps_its_layers(self):
        source_root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
        self.assertEqual(check_layers.check(source_root), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
