#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user of Python would write for the same program: the series on the
same 100 x 100 grid, vectorised with numpy, and the first profile in a
matplotlib window titled "V tegen x". The yardstick for start-up time in
scripts/measure_startup.py, when matplotlib is installed."""

import matplotlib

matplotlib.use("TkAgg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def sampled_potential():
    step = np.float32(0.01)
    x = np.arange(100, dtype=np.float32) * step
    y = np.arange(100, dtype=np.float32) * step
    n = np.arange(1, 100, 2, dtype=np.float64)[:, None, None]
    X = x.astype(np.float64)[None, 1:99, None]
    Y = y.astype(np.float64)[None, None, 1:99]
    terms = (20 / np.pi) * (2 / n) * np.sin(n * np.pi * X) * np.sinh(n * np.pi * (1 - Y)) \
        / np.sinh(n * np.pi)
    V = np.zeros((100, 100), dtype=np.float32)
    V[1:99, 1:99] = terms.sum(axis=0)
    V[1:99, 0] = 10.0
    return x, y, V


def main():
    x, _, V = sampled_potential()
    figure, axes = plt.subplots(figsize=(7.2, 5.2))
    figure.canvas.manager.set_window_title("V tegen x")
    axes.plot(x.astype(np.float64), V[:, 50].astype(np.float64), marker="o", markersize=3)
    axes.set_title("V tegen x")
    axes.grid(True)
    plt.show()


if __name__ == "__main__":
    main()
