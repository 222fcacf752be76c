# SPDX-License-Identifier: GPL-3.0-or-later
# Shorthands for the scripts in scripts/.
BUILD ?= build
export BUILD
# The package is built apart, for /usr with the distribution's flags.
PACKAGE_BUILD ?= build-deb

.PHONY: build run test bench package clean

build:
	scripts/build

run:
	scripts/run

test:
	scripts/test

bench: build
	$(BUILD)/bench/nobrex_bench

package:
	BUILD=$(PACKAGE_BUILD) scripts/package

clean:
	rm -rf $(BUILD)
