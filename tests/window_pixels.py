"""A window's client area as the X server has it, read with xwd, for the
tests that run under the system's Python."""
import struct
import subprocess


def window_pixels(title):
    """pixel(x, y) -> 0xRRGGBB of the window named title; None where it cannot be read."""
    run = subprocess.run(["xwd", "-silent", "-name", title], capture_output=True)
    if run.returncode != 0:
        return None
    data = run.stdout
    header = struct.unpack(">25I", data[:100])
    size, byte_order, bits, line, ncolors = header[0], header[7], header[11], header[12], header[19]
    assert bits == 32, "a 24-bit screen in 32-bit pixels"
    pixels = data[size + 12 * ncolors:]
    order = "<I" if byte_order == 0 else ">I"
    return lambda x, y: struct.unpack_from(order, pixels, y * line + 4 * x)[0] & 0xFFFFFF
