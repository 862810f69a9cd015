#!/usr/bin/env python3
"""Writes every shipped track resource: python3 scripts/tracks/make_tracks.py"""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from track_design import *

# Every start piece holds a cup's grid of 100 ships (the track tests check each cup and node): 30 wide lays
# 4 ships a row, so the grid straight must be longer than 600; 35 or wider lays 5, longer than 500. A longer
# grid is paid back on a straight (or hills) running the other way, or taken from one running the same way,
# so that the lap still closes.

def tutorial():
    W = 36
    trigger = {"name": "WeaponLesson", "components": [comp("ObjectPlacement", TargetCurve="/tutorial/Track/Back",
                                                          Distance=0.45, LateralPosition=0.5, HeightAboveTrack=0.0)],
               "children": [{"name": "tutorialTrigger", "tag": "tutorialTrigger", "position": [0, 4, 0],
                             "components": [comp("BoxCollider", isTrigger=True, size=[W + 4, 8, 4])]}]}
    track = master("Track", [
        piece("Grid", [straight("grid", 850, W)], exits=["North"], start=True),
        piece("North", [right("northTurn", 200, 180, W, bank=10)], exits=["Back"]),
        piece("Back", [straight("backStraight", 250, W), wiggle("harbourWiggle", 600, 2, 20, W, bank=6)],
              exits=["South"],
              extra=[pad("boostPad", "Boost", 0.08, 0.22, 0, 12)]),
        piece("South", [right("southTurn", 200, 180, W, bank=10)], exits=["Grid"],
              extra=[pad("icePatch", "Ice", 0.4, 0.6, -9, 12)]),
    ])
    rows = spawner([pickups("gridRow", "/tutorial/Track/Grid", 0.8), pickups("backRow", "/tutorial/Track/Back", 0.7)])
    write("tutorial", resource("tutorial", [track, rows, trigger]))

def harbour_loop():
    W = 30
    track = master("Track", [
        piece("Grid", [straight("grid", 640, W)], exits=["HarbourS"], start=True),
        piece("HarbourS", [right("harbourIn", 150, 90, W, bank=12), swerve("pier", comp("SineCurve", length=300, offset=0, wavelength=150, amplitude=14), 300, W),
                           left("harbourOut", 150, 90, W, bank=12)], exits=["LaneLeft", "LaneRight"]),
        piece("LaneLeft", [straight("boostLane", 300, W / 2)],
              exits=["Docks"], extra=[pad("laneBoost", "Boost", 0.3, 0.55, 0, 8)]),
        piece("LaneRight", [straight("pitLane", 300, pit(W / 2, 0.25, 0.75, 0.0, 10.0))], exits=["Docks"]),
        piece("Docks", [straight("docks", 100, W), right("lighthouse", 200, 180, W, bank=15)], exits=["Quay"],
              extra=[pad("lighthouseIce", "Ice", 0.55, 0.8, 8, 12)]),
        piece("Quay", [hills("quay", 1340, 3, 12, W, body=True), right("warehouseTurn", 200, 90, W, bank=10),
                       straight("warehouses", 600, W), right("customsTurn", 200, 90, W, bank=10)], exits=["Grid"],
              extra=[pad("quayBoost", "Boost", 0.05, 0.14, -6, 10)]),
    ])
    rows = spawner([pickups("gridRow", "/harbour_loop/Track/Grid", 0.85),
                    pickups("pierRow", "/harbour_loop/Track/HarbourS", 0.5),
                    pickups("quayRow", "/harbour_loop/Track/Quay", 0.3, count=3, spacing=8)])
    # Warehouse towers of stacked blocks along the grid and the warehouses, crane masts along the quay, and a
    # tube the grid runs into.
    towers = [tower(f"Warehouse{i}", [x, 0, z], "../Block", levels, 3.2, look=HARBOUR)
              for i, (x, z, levels) in enumerate([(-75, 120, 9), (80, 220, 12), (-85, 380, 14), (75, 520, 8),
                                                  (-70, 760, 10), (1100, 900, 13), (1250, 500, 11)])]
    masts = [crane(f"Crane{i}", [x, 0, z], levels) for i, (x, z, levels) in
             enumerate([(1075, 200, 16), (1080, 620, 18), (925, 1150, 15)])]
    decor = scenery([block("Block", sides=4), block("Mast", sides=4, width=0.22)] + towers + masts +
                    [arena("Tube", [0, 0, 260], 300, 3.6, [(0, 1.25), (0.5, 0.85), (1, 1.25)], look=HARBOUR_ACCENT)])
    write("harbour_loop", resource("harbour_loop", [track, rows, decor]))

tutorial()
harbour_loop()

def dockside_sprint():
    W = 30
    main = master("Track", [
        piece("Grid", [straight("grid", 640, W)], exits=["Cranes"], start=True),
        piece("Cranes", [right("craneTurn", 180, 90, W, bank=12), straight("craneRow", 200, W)],
              exits=["StackA", "StackB", "StackC"]),
        piece("StackA", [straight("stackA", 400, W / 3)], exits=["Wharf"]),
        piece("StackB", [straight("stackB", 400, W / 3)], exits=["Wharf"],
              extra=[pad("stackBoost", "Boost", 0.35, 0.6, 0, 6)]),
        piece("StackC", [straight("stackC", 400, W / 3)], exits=["Wharf"],
              extra=[pad("spill", "Ice", 0.2, 0.7, 0, 8)]),
        piece("Wharf", [straight("wharf", 100, W), right("wharfTurn", 180, 90, W, bank=12)], exits=["Ramp"]),
        piece("Ramp", [straight("ramp", 240, W)], jumps=["/dockside_sprint/Landing/Touchdown"],
              extra=[pad("rampBoost", "Boost", 0.5, 0.95, 0, 14)]),
    ])
    landing = master("Landing", [
        piece("Touchdown", [straight("touchdown", 150, 40), straight("narrowing", 60, {"type": "WidthLinear",
                                                                                      "startingWidth": 40,
                                                                                      "endingWidth": W})],
              exits=["Climb"], start=True),
        piece("Climb", [helix("gasometer", 140, 360, 14, W, bank_roll(-10)), straight("yard", 190, W),
                        right("yardTurn", 200, 90, W, bank=10)], exits=["Return"]),
        piece("Return", [straight("terminal", 660, W), right("terminalTurn", 200, 90, W, bank=10),
                         straight("lip", 10, W)],
              jumps=["/dockside_sprint/Track/Grid"]),
    ], contains_start=False, jump_layer=10, position=[1060, -6, 350], rotation=[0, 180, 0])
    rows = spawner([pickups("craneRow", "/dockside_sprint/Track/Cranes", 0.8),
                    pickups("touchdownRow", "/dockside_sprint/Landing/Climb", 0.75),
                    pickups("terminalRow", "/dockside_sprint/Landing/Return", 0.4, count=3, spacing=8)])
    # Crane masts along the grid and the container stacks, warehouses inside the wharf's turn, a gasometer in
    # the landing's climbing turn and a tube over the terminal straight.
    masts = [crane(f"Crane{i}", [x, 0, z], levels) for i, (x, z, levels) in
             enumerate([(-60, 150, 14), (60, 330, 17), (-60, 520, 15), (500, 900, 18), (700, 745, 16)])]
    sheds = [tower(f"Warehouse{i}", [x, 0, z], "../Block", levels, 3.4, look=HARBOUR)
             for i, (x, z, levels) in enumerate([(820, 560, 9), (1160, 760, 12)])]
    decor = scenery([block("Block", sides=4), block("Mast", sides=4, width=0.22)] + masts + sheds +
                    [drum("Gasometer", [920, -40, 140], 160, 75, sides=14, look=HARBOUR_ACCENT),
                     arena("Tube", [760, 7, -250], 400, 3.6, [(0, 1.25), (0.5, 0.9), (1, 1.25)], turn=-90,
                           look=HARBOUR_ACCENT)])
    write("dockside_sprint", resource("dockside_sprint", [main, landing, rows, decor]))

dockside_sprint()

def lantern_bends():
    W = 30
    R = 150
    track = master("Track", [
        piece("Grid", [straight("grid", 640, W)], exits=["Lanterns"], start=True),
        piece("Lanterns", [wiggle("lanternRow", 900, 3, 35, W, bank=8, body="multi")], exits=["OuterBend", "InnerBend"],
              extra=[pad("lanternBoost", "Boost", 0.02, 0.1, 0, 10)]),
        # Two lanes round the same bend: the outer is longer, the inner carries ice.
        piece("OuterBend", [right("outer", R + W / 4, 90, W / 2, bank=12)], exits=["Pagoda"],
              extra=[pad("outerBoost", "Boost", 0.4, 0.6, 0, 6)]),
        piece("InnerBend", [right("inner", R - W / 4, 90, W / 2, bank=12)], exits=["Pagoda"],
              extra=[pad("innerIce", "Ice", 0.3, 0.7, 0, 8)]),
        piece("Pagoda", [right("shrineTurn", R, 90, W, bank=12), straight("pagoda", 440, W), left("pagodaTurn", 150, 90, W, bank=14),
                         straight("bridge", 200, W), right("gateTurn", 150, 90, W, bank=14)], exits=["Riverside"]),
        piece("Riverside", [hills("riverside", 800, 2, 15, W), right("millTurn", 150, 90, W, bank=14),
                            wiggle("canal", 500, 2, 20, W, bank=6), right("homeTurn", 150, 90, W, bank=14)],
              exits=["Grid"], extra=[pad("canalIce", "Ice", 0.45, 0.55, -7, 14)]),
    ])
    rows = spawner([pickups("lanternRow", "/lantern_bends/Track/Lanterns", 0.5),
                    pickups("pagodaRow", "/lantern_bends/Track/Pagoda", 0.2),
                    pickups("riverRow", "/lantern_bends/Track/Riverside", 0.25, count=3, spacing=8)])
    # Pagodas of stacked blocks beside the pagoda straight, small lanterns along the lantern row, and a tube
    # over the bridge.
    pagodas = [tower(f"Pagoda{i}", [x, 0, z], "../Block", levels, 3.2, width=0.15, offset=0.3, look=HARBOUR)
               for i, (x, z, levels) in enumerate([(235, 1200, 10), (365, 1320, 12), (235, 1460, 9)])]
    lanterns = [tower(f"Lantern{i}", [x, 0, z], "../Lantern", levels, 2.6, width=0.2, offset=0.2,
                      look=HARBOUR_ACCENT)
                for i, (x, z, levels) in enumerate([(-70, 800, 4), (145, 1000, 5), (-70, 1250, 4), (145, 1450, 5)])]
    decor = scenery([block("Block", sides=4), block("Lantern", sides=6, width=0.45)] + pagodas + lanterns +
                    [arena("Tube", [450, 0, 950], 200, 3.4, [(0, 1.2), (0.5, 0.9), (1, 1.2)], turn=90,
                           look=HARBOUR_ACCENT)])
    write("lantern_bends", resource("lantern_bends", [track, rows, decor]))

lantern_bends()

def canyon_helix():
    W = 35
    track = master("Track", [
        piece("Grid", [straight("grid", 540, W)], exits=["Descent"], start=True),
        piece("Descent", [helix("sinkhole", 115, 360, -40, W, bank_roll(-8), body=True)], exits=["CanyonFloor"],
              extra=[pad("sinkholeIce", "Ice", 0.6, 0.85, 8, 14)]),
        piece("CanyonFloor", [straight("floorIn", 125, W), loop("firstLoop", 60, 45, W), straight("between", 150, W),
                              loop("secondLoop", 60, -45, W), straight("floorOut", 125, W)],
              exits=["DryRiver", "Ledge"], extra=[pad("loopBoost", "Boost", 0.0, 0.08, 0, 16)]),
        piece("DryRiver", [straight("dryRiver", 250, W / 2)], exits=["Mesa"],
              extra=[pad("riverIce", "Ice", 0.2, 0.8, 0, 10)]),
        piece("Ledge", [straight("ledge", 250, W / 2)], exits=["Mesa"],
              extra=[pad("ledgeBoost", "Boost", 0.4, 0.6, 0, 8)]),
        piece("Mesa", [straight("mesa", 50, W), right("mesaTurn", 160, 180, W, bank=16)], exits=["Return"]),
        piece("Return", [swerve("wash", comp("Sinc", length=350, wavelength1=0.5, wavelength2=1, amplitude=25), 350, W), helix("chimney", 110, 360, 40, W, bank_roll(-8)),
                         hills("badlands", 900.56, 3, 15, W), right("homeTurn", 160, 180, W, bank=16)],
              exits=["Grid"]),
    ])
    rows = spawner([pickups("gridRow", "/canyon_helix/Track/Grid", 0.9, count=5),
                    pickups("floorRow", "/canyon_helix/Track/CanyonFloor", 0.5, count=5),
                    pickups("washRow", "/canyon_helix/Track/Return", 0.1, count=4, spacing=8)])
    # Wobbly rock columns on the canyon floor and along the rim by the grid, a rock pillar in each helix and
    # mesas in the badlands.
    rocks = [hoodoo(f"Hoodoo{i}", [x, y, z], size, rings=rings, turn=17 * i, look=CANYON if i % 3 else CANYON_ACCENT)
             for i, (x, y, z, size, rings) in enumerate([(-125, -40, 620, 2.8, 9), (95, -40, 790, 2.4, 10),
                                                         (-130, -40, 850, 3.0, 12), (-60, -40, 1020, 2.0, 8),
                                                         (-60, 0, 150, 2.0, 7), (70, 0, 330, 2.4, 9),
                                                         (-120, -40, 1150, 3.0, 12)])]
    pillars = [hoodoo("SinkholePillar", [115, -70, 540], 5.0, rings=12, stretch=4.0, look=CANYON_ACCENT),
               hoodoo("ChimneyPillar", [210, -70, 900], 4.6, rings=12, stretch=4.0, look=CANYON_ACCENT)]
    mesas = [drum("Mesa0", [165, -30, 230], 150, 45, look=CANYON), drum("Mesa1", [460, -30, 500], 160, 60, look=CANYON)]
    write("canyon_helix", resource("canyon_helix", [track, rows, scenery(rocks + pillars + mesas)]))

canyon_helix()

def mesa_switchback():
    W = 35
    track = master("Track", [
        piece("Grid", [straight("grid", 540, W)], exits=["Switchbacks"], start=True),
        piece("Switchbacks", [right("firstHairpin", 120, 180, W, bank=18), ramp("firstClimb", 300, 20, W),
                              left("secondHairpin", 120, 180, W, bank=18), ramp("secondClimb", 300, 20, W),
                              right("thirdHairpin", 120, 180, W, bank=18), ramp("thirdClimb", 300, 20, W)],
              exits=["Gully", "Plateau", "Rim"], extra=[pad("hairpinIce", "Ice", 0.24, 0.3, 6, 14)]),
        piece("Gully", [straight("gully", 300, W / 3)], exits=["Descent"],
              extra=[pad("gullyBoost", "Boost", 0.3, 0.7, 0, 6)]),
        piece("Plateau", [straight("plateau", 300, W / 3)], exits=["Descent"]),
        piece("Rim", [straight("rim", 300, W / 3)], exits=["Descent"],
              extra=[pad("rimIce", "Ice", 0.1, 0.9, 0, 8)]),
        piece("Descent", [right("mesaEdge", 150, 90, W, bank=12), ramp("longDrop", 420, -60, W, body="refined"),
                          right("homeTurn", 150, 90, W, bank=12), straight("homeStraight", 60, W)], exits=["Grid"],
              extra=[pad("dropBoost", "Boost", 0.3, 0.4, 0, 16)]),
    ])
    rows = spawner([pickups("gridRow", "/mesa_switchback/Track/Grid", 0.9, count=5),
                    pickups("climbRow", "/mesa_switchback/Track/Switchbacks", 0.6, count=5),
                    pickups("dropRow", "/mesa_switchback/Track/Descent", 0.55, count=4, spacing=8)])
    # Mesas between the climbs and below the long drop, rock columns round the hairpins and the rim.
    mesas = [drum(f"Mesa{i}", [x, -30, z], across, high, turn=31 * i, look=CANYON if i % 2 else CANYON_ACCENT)
             for i, (x, z, across, high) in enumerate([(120, 390, 140, 55), (360, 390, 150, 70), (600, 390, 150, 85),
                                                       (360, -340, 130, 50)])]
    rocks = [hoodoo(f"Hoodoo{i}", [x, y, z], size, rings=rings, turn=23 * i, look=CANYON)
             for i, (x, y, z, size, rings) in enumerate([(120, 0, 780, 2.6, 10), (600, 30, 780, 2.8, 11),
                                                         (840, 40, 100, 3.0, 12)])]
    write("mesa_switchback", resource("mesa_switchback", [track, rows, scenery(mesas + rocks)]))

mesa_switchback()

def dust_devil():
    W = 35
    track = master("Track", [
        piece("Grid", [straight("grid", 540, W)], exits=["Devils"], start=True),
        piece("Devils", [helix("risingDevil", 80, 720, 25, W, bank_roll(-10)), straight("eye", 100, W),
                         helix("fallingDevil", 80, 720, 25, W, comp("RotationLinear", startRotation=180,
                                                                   endRotation=180)),
                         straight("outflow", 100, W)], exits=["Dunes"],
              extra=[pad("eyeBoost", "Boost", 0.46, 0.495, 0, 14)]),
        piece("Dunes", [ellipse_right("duneSweep", 300, 200, W, bank=10), straight("widening", 150, smooth(W, 50)),
                        straight("narrowing", 150, smooth(50, W)), ellipse_right("saltFlat", 200, 300, W, bank=10)],
              exits=["PitRow"], extra=[pad("saltIce", "Ice", 0.8, 0.95, -6, 16)]),
        piece("PitRow", [straight("pitRow", 744.99, pit(W, 0.2, 0.8, 0.0, 14.0),
                                  comp("RotationCrazySine", min_freq=1, max_freq=3, max_tilt=10))], exits=["Homeward"],
              extra=[pad("pitBoost", "Boost", 0.85, 0.95, -8, 12)]),
        piece("Homeward", [ellipse_right("mirage", 300, 200, W, bank=10), swerve("washboard", comp("CrazySine", length=300, min_freq=1, max_freq=3, base_amplitude=30), 300, W),
                           ellipse_right("lastSweep", 200, 300, W, bank=10)], exits=["Grid"]),
    ])
    rows = spawner([pickups("gridRow", "/dust_devil/Track/Grid", 0.92, count=5),
                    pickups("duneRow", "/dust_devil/Track/Dunes", 0.45, count=5, spacing=7),
                    pickups("pitRow", "/dust_devil/Track/PitRow", 0.5, count=4, spacing=8)])
    # A whirling column in each devil, mesas and rock columns in the dunes' infield.
    devils = [column(f"Devil{i}", [x, -30, z], [3.4, 3.4, 14], rings=16, sides=8, spacing=0.35, radius=0.8,
                     turn=40 * i, look=CANYON_ACCENT) for i, (x, z) in enumerate([(80, 541), (-80, 644)])]
    mesas = [drum("Mesa0", [350, -30, 430], 200, 50, look=CANYON), drum("Mesa1", [360, -30, 90], 150, 40, look=CANYON)]
    rocks = [hoodoo(f"Hoodoo{i}", [x, 0, z], size, rings=rings, turn=29 * i, look=CANYON)
             for i, (x, z, size, rings) in enumerate([(230, 700, 2.6, 10), (480, 690, 2.8, 11), (-110, 300, 2.4, 9)])]
    write("dust_devil", resource("dust_devil", [track, rows, scenery(devils + mesas + rocks)]))

dust_devil()

def ice_ribbon():
    W = 40
    track = master("Track", [
        piece("Grid", [straight("grid", 550, W)], exits=["Ribbon"], start=True),
        piece("Ribbon", [straight("ribbon", 600, width_sine(W / 2, 6, 3))], exits=["Glacier"],
              extra=[pad("ribbonIce", "Ice", 0.3, 0.7, 0, 20)]),
        piece("Glacier", [bezier("glacierSweep", [300, 0, 300], [0, 90.97, 0], 165, W)],
              exits=["NorthCrevasse", "SouthCrevasse"]),
        piece("NorthCrevasse", [straight("northCrevasse", 500, W / 2)], exits=["Serac"],
              extra=[pad("northIce", "Ice", 0.1, 0.9, 0, 14)]),
        piece("SouthCrevasse", [straight("southCrevasse", 500, W / 2)], exits=["Serac"],
              extra=[pad("southBoost", "Boost", 0.45, 0.6, 0, 10)]),
        piece("Serac", [straight("serac", 100, W), right("seracTurn", 250, 180, W, bank=16),
                        straight("moraine", 100, W), left("moraineBend", 200, 90, W, bank=12)],
              exits=["Icefall"], extra=[pad("seracIce", "Ice", 0.3, 0.5, 10, 16)]),
        piece("Icefall", [straight("icefall", 750, width_asym(W / 2, 6, 2)),
                          right("caveTurn", 200, 90, W, bank=12), straight("cave", 200, W),
                          right("homeTurn", 200, 90, W, bank=12)], exits=["Grid"],
              extra=[pad("icefallA", "Ice", 0.05, 0.15, -10, 16), pad("icefallB", "Ice", 0.2, 0.3, 10, 16),
                     pad("caveBoost", "Boost", 0.78, 0.86, 0, 12)]),
    ])
    rows = spawner([pickups("gridRow", "/ice_ribbon/Track/Grid", 0.93, count=5),
                    pickups("ribbonRow", "/ice_ribbon/Track/Ribbon", 0.85, count=5),
                    pickups("icefallRow", "/ice_ribbon/Track/Icefall", 0.45, count=5, spacing=7)])
    # Ice spires along the grid and the ribbon: tall columns that narrow to a point; icebergs in the infield.
    spires = [spire(f"Spire{i}", [x, 0, z], size, turn=23 * i)
              for i, (x, z, size) in enumerate([(-65, 200, 7), (70, 420, 9), (-80, 640, 10), (75, 860, 8),
                                                (-75, 1060, 11), (420, 1300, 12)])]
    bergs = [drum("Berg0", [300, -20, 420], 180, 35, sides=7, look=GLACIER_ACCENT),
             drum("Berg1", [330, -20, 820], 140, 45, sides=6, turn=40, look=GLACIER_ACCENT)]
    write("ice_ribbon", resource("ice_ribbon", [track, rows, scenery(spires + bergs)]))

ice_ribbon()

def frostfall_jump():
    W = 40
    main = master("Track", [
        piece("Grid", [straight("grid", 600, W)], exits=["Cornice"], start=True),
        piece("Cornice", [right("corniceTurn", 250, 90, W, bank=14), ramp("corniceClimb", 400, 25, W)],
              exits=["Takeoff"], extra=[pad("corniceIce", "Ice", 0.1, 0.3, -10, 14)]),
        piece("Takeoff", [straight("takeoff", 150, W)], jumps=["/frostfall_jump/Landing/Avalanche"],
              extra=[pad("takeoffBoost", "Boost", 0.3, 0.95, 0, 20)]),
    ])
    landing = master("Landing", [
        piece("Avalanche", [straight("avalanche", 400, 50),
                            straight("runout", 60, comp("WidthLinear", startingWidth=50, endingWidth=W))],
              exits=["Icefields"], start=True, extra=[pad("avalancheIce", "Ice", 0.3, 0.8, 0, 30)]),
        piece("Icefields", [right("bergTurn", 250, 180, W, bank=16), straight("floe", 420, W),
                            left("floeBend", 200, 90, W, bank=12), straight("fjord", 300, width_sine(W / 2, 5, 2))],
              exits=["Homecoming"], extra=[pad("fjordBoost", "Boost", 0.9, 0.97, 0, 14)]),
        piece("Homecoming", [right("fjordTurn", 200, 90, W, bank=12), straight("shelf", 300, W),
                             right("shelfTurn", 200, 90, W, bank=12), straight("lip", 100, W)],
              jumps=["/frostfall_jump/Track/Grid"]),
    ], contains_start=False, jump_layer=10, position=[860, 10, 850], rotation=[0, 90, 0])
    rows = spawner([pickups("gridRow", "/frostfall_jump/Track/Grid", 0.93, count=5),
                    pickups("icefieldRow", "/frostfall_jump/Landing/Icefields", 0.35, count=5),
                    pickups("shelfRow", "/frostfall_jump/Landing/Homecoming", 0.5, count=5, spacing=7)])
    # Ice spires along the grid and the cornice, an ice cave over the floe and icebergs in the infield.
    spires = [spire(f"Spire{i}", [x, y, z], size, turn=19 * i)
              for i, (x, y, z, size) in enumerate([(-70, 0, 150, 8), (70, 0, 400, 9), (380, 0, 950, 10),
                                                   (1420, 0, 1000, 11)])]
    bergs = [drum("Berg0", [420, -20, 420], 220, 40, sides=7, look=GLACIER_ACCENT),
             drum("Berg1", [1150, -20, 600], 200, 30, sides=6, turn=30, look=GLACIER_ACCENT)]
    cave = arena("IceCave", [1270, 10, 350], 320, 3.8, [(0, 1.2), (0.5, 0.95), (1, 1.2)], turn=-90, look=GLACIER)
    write("frostfall_jump", resource("frostfall_jump", [main, landing, rows, scenery(spires + bergs + [cave])]))

def aurora_eights():
    W = 40
    track = master("Track", [
        piece("Aurora", [seg("aurora", comp("Figure8Curve", width=700, height=500, bridgeHeight=30), W, comp("RotationLinear", startRotation=0, endRotation=-14))],
              exits=["Aurora"], start=True,
              extra=[pad("northernBoost", "Boost", 0.22, 0.27, 0, 16), pad("southernBoost", "Boost", 0.72, 0.77, 0, 16),
                     pad("bridgeIce", "Ice", 0.47, 0.53, -8, 16)]),
    ])
    rows = spawner([pickups("firstLobe", "/aurora_eights/Track/Aurora", 0.35, count=5),
                    pickups("secondLobe", "/aurora_eights/Track/Aurora", 0.85, count=5)])
    # A tall ice spire in each lobe of the eight, smaller ones round it, icebergs beside the lobes.
    spires = [spire(f"Spire{i}", [x, y, z], size, height=height, turn=37 * i)
              for i, (x, y, z, size, height) in enumerate([(380, -40, 290, 3.2, 16), (-380, -190, -300, 3.2, 16),
                                                           (900, 0, 300, 2.4, 9), (-900, -150, -300, 2.4, 9),
                                                           (300, -20, 900, 2.2, 8), (-300, -120, -900, 2.2, 8)])]
    bergs = [drum("Berg0", [-450, -120, 450], 220, 40, sides=7, look=GLACIER_ACCENT),
             drum("Berg1", [450, -40, -500], 200, 45, sides=6, turn=30, look=GLACIER_ACCENT)]
    write("aurora_eights", resource("aurora_eights", [track, rows, scenery(spires + bergs)]))

frostfall_jump()
aurora_eights()
