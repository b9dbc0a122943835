#!/usr/bin/env python3
"""Draws the balance plots from the tables `inkblade sim --out DIR` wrote.

Usage: scripts/plot_balance.py DIR [--to FOLDER] [--before OLD_DIR]

Writes into DIR (or FOLDER):
  win-rate.png   win rate and median lowest health per map (and, for a
                 campaign, the share of seeds that won the map at all)
  time.png       each run's game seconds per map, against the map's limit
  earnings.png   coins per map and coins earned so far, against the shop's prices

With --before, the win rates and the coins so far of an earlier sim (the
balance before a change) are drawn beside the new ones, in grey.

Needs matplotlib (Debian: apt-get install python3-matplotlib); nothing in
./test does.
"""
import argparse
import csv
import os
import sys

try:
    import matplotlib

    matplotlib.use("Agg")  # files only: CI and headless boxes have no display
    import matplotlib.pyplot as plt
except ImportError:
    # Debian's package is in the system's Python, which a python3 on PATH
    # (a virtual environment, pyenv) may not be.
    SYSTEM_PYTHON = "/usr/bin/python3"
    if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__)] + sys.argv[1:])
    sys.exit("plot_balance.py needs matplotlib: apt-get install python3-matplotlib")

# The band a person's win rate per map should fall in: under it a map is
# too hard, over it too easy to care about.
LEAST_WIN_RATE = 0.6
MOST_WIN_RATE = 0.95
# A map should not be lost much more often than the one before it.
LARGEST_DROP = 0.2


def read(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def num(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def finish(fig, ax, maps, ylabel, title, out, legend=True):
    ax.set_xlabel("map")
    ax.set_ylabel(ylabel)
    ax.set_xticks(maps)
    if legend:
        ax.legend(loc="upper left")
    ax.set_title(title)
    fig.tight_layout()
    fig.savefig(out)
    plt.close(fig)


def plot_win_rate(summary, out, before=None):
    maps = [int(r["map"]) for r in summary]
    rates = [num(r["win_rate"]) or 0.0 for r in summary]
    health = [num(r["median_min_health"]) for r in summary]
    fig, ax = plt.subplots(figsize=(11, 4.5))
    colours = []
    for i, r in enumerate(rates):
        drop = i > 0 and rates[i - 1] - r > LARGEST_DROP
        colours.append("tab:red" if r < LEAST_WIN_RATE or r > MOST_WIN_RATE or drop else "tab:green")
    ax.bar(maps, rates, color=colours, alpha=0.75, label="win rate")
    if before:
        ax.plot([int(r["map"]) for r in before], [num(r["win_rate"]) or 0.0 for r in before], "s--",
                color="tab:gray", markersize=4, label="win rate before")
    ax.axhline(MOST_WIN_RATE, color="tab:red", linestyle=":", linewidth=1, label=f"{MOST_WIN_RATE:.0%}")
    # A campaign retries a lost map: the share of seeds that got through at
    # all is what a player meets.
    through = [num(r["seeds_won"]) / num(r["seeds"]) if num(r["seeds"]) else None for r in summary]
    if any(r["runs"] != r["seeds"] for r in summary):
        ax.plot(maps, through, "kx", label="seeds won (with retries)")
    ax.axhline(LEAST_WIN_RATE, color="tab:red", linestyle=":", linewidth=1, label=f"{LEAST_WIN_RATE:.0%}")
    ax.set_ylim(0, 1.05)
    hp = ax.twinx()
    hp.plot(maps, [h if h is not None else float("nan") for h in health], "o-", color="tab:blue",
            label="median lowest health")
    hp.set_ylabel("median lowest health")
    hp.set_ylim(bottom=0)
    lines = ax.get_legend_handles_labels()
    more = hp.get_legend_handles_labels()
    ax.legend(lines[0] + more[0], lines[1] + more[1], loc="lower left")
    finish(fig, ax, maps, "win rate", "Win rate and lowest health per map", out, legend=False)


def plot_time(summary, runs, out):
    maps = [int(r["map"]) for r in summary]
    fig, ax = plt.subplots(figsize=(11, 4.5))
    for won, colour, label in ((True, "tab:green", "won"), (False, "tab:red", "lost")):
        xs, ys = [], []
        for r in runs:
            secs = num(r.get("level_seconds") or r["game_seconds"])
            if secs is None or (r["outcome"] == "completed") != won:
                continue
            xs.append(int(r["map"]))
            ys.append(secs)
        ax.scatter(xs, ys, s=14, color=colour, alpha=0.6, label=f"{label} runs", zorder=3)
    ax.step(maps, [num(r["time_limit"]) or float("nan") for r in summary], where="mid", color="black",
            label="time limit")
    ax.plot(maps, [num(r["median_seconds"]) or float("nan") for r in summary], "o-", color="tab:blue",
            label="median time to win")
    ax.set_ylim(bottom=0)
    finish(fig, ax, maps, "game seconds", "Time per map against its limit", out)


def plot_earnings(summary, prices, out, before=None, before_prices=None):
    maps = [int(r["map"]) for r in summary]
    per_map = [num(r["median_coins"]) or 0.0 for r in summary]
    so_far = [num(r.get("coins_so_far")) for r in summary]
    if any(v is None for v in so_far):  # plain runs: each map's median, added up
        total, so_far = 0.0, []
        for v in per_map:
            total += v
            so_far.append(total)
    fig, ax = plt.subplots(figsize=(11, 4.5))
    ax.bar(maps, per_map, color="tab:orange", alpha=0.75, label="coins on the map (median)")
    ax.plot(maps, so_far, "o-", color="tab:brown", label="coins so far (median)")
    if before:
        ax.plot([int(r["map"]) for r in before], [num(r.get("coins_so_far")) or 0.0 for r in before], "s--",
                color="tab:gray", markersize=4, label="coins so far before")
        for p in before_prices or []:
            price = num(p["price"])
            if price and p.get("currency", "Coins") == "Coins":
                ax.axhline(price, color="tab:gray", linestyle=":", linewidth=0.6)
    for p in prices:
        price = num(p["price"])
        if not price or p.get("currency", "Coins") != "Coins":
            continue
        ax.axhline(price, color="tab:gray", linestyle="--", linewidth=0.8)
        ax.annotate(f'{p["item"]} {price:g}', (maps[0], price), textcoords="offset points", xytext=(2, 2),
                    fontsize=7, color="tab:gray")
    finish(fig, ax, maps, "coins", "Earnings per map against the shop's prices", out)


def main():
    parser = argparse.ArgumentParser(description="Plots of an inkblade sim run")
    parser.add_argument("dir", help="the folder `inkblade sim --out` wrote")
    parser.add_argument("--to", help="folder for the PNG files (default: DIR)")
    parser.add_argument("--before", help="an earlier sim's folder, drawn beside this one")
    args = parser.parse_args()
    to = args.to or args.dir
    os.makedirs(to, exist_ok=True)
    try:
        summary = read(os.path.join(args.dir, "summary.csv"))
        runs = read(os.path.join(args.dir, "runs.csv"))
        prices_file = os.path.join(args.dir, "prices.csv")
        prices = read(prices_file) if os.path.exists(prices_file) else []
    except OSError as e:
        sys.exit(f"plot_balance.py: {e}")
    if not summary:
        sys.exit(f"plot_balance.py: {args.dir}/summary.csv has no maps")
    summary.sort(key=lambda r: int(r["map"]))
    before, before_prices = None, None
    if args.before:
        try:
            before = sorted(read(os.path.join(args.before, "summary.csv")), key=lambda r: int(r["map"]))
            old_prices = os.path.join(args.before, "prices.csv")
            before_prices = read(old_prices) if os.path.exists(old_prices) else []
        except OSError as e:
            sys.exit(f"plot_balance.py: {e}")
    written = []
    for name, draw in (("win-rate.png", lambda f: plot_win_rate(summary, f, before)),
                       ("time.png", lambda f: plot_time(summary, runs, f)),
                       ("earnings.png", lambda f: plot_earnings(summary, prices, f, before, before_prices))):
        path = os.path.join(to, name)
        draw(path)
        written.append(path)
    print("wrote " + ", ".join(written))


if __name__ == "__main__":
    main()
