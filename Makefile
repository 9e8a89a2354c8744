# Convenience front door; CMake does the work.
JOBS ?= $(shell nproc)
BUILD := build
BENCH_BUILD := build-bench
SAMPLE ?= samples/SUNSET.GIF

.PHONY: all velmo run test bench clean

all: velmo

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_SANITIZE=ON

# The program alone (sanitizers on).
velmo: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target velmo

# Show a picture: its directory is drive C:, the display is the best one available.
run: velmo
	$(BUILD)/velmo --mount=C:$(abspath $(dir $(SAMPLE))) $(notdir $(SAMPLE))

# Build everything and run every test (sanitizers on), in random order.
test: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --schedule-random --timeout 600

bench:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMO_BENCH=ON -DVELMO_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	for b in $(BENCH_BUILD)/*_bench; do $$b; done

clean:
	rm -rf $(BUILD) $(BENCH_BUILD)
