"""Markdown tables and number formats shared by the benchmark drivers."""
import json
import subprocess


def table(head, rows):
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return "\n".join(lines)


def ms(value):
    """Milliseconds with about three significant digits."""
    size = abs(value)
    if size >= 100:
        return "%.0f ms" % value
    if size >= 10:
        return "%.1f ms" % value
    if size >= 1:
        return "%.2f ms" % value
    return "%.3f ms" % value


def us(value_ms):
    """Microseconds, from milliseconds, to a tenth."""
    return "%.1f µs" % (value_ms * 1000)


def megabytes(count):
    return "%.2f MB" % (count / 1e6)


def times(ratio):
    return "%.2f×" % ratio


def verdict(met):
    return "met" if met else "**missed**"


def run_json(command):
    """Runs a benchmark program that prints one JSON object; any failure raises."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise RuntimeError("%s failed (exit %d): %s" % (" ".join(command), done.returncode, done.stderr.strip()))
    return json.loads(done.stdout)


def shell_words(command):
    """A command as one line for the report."""
    return " ".join(word if word and " " not in word else "'%s'" % word for word in command)
