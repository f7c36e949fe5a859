#!/usr/bin/python3
"""Writes a sample training log (DATA/SWIMLOG.DBF) into a fresh installation for the README's
pictures: a season of two practices a day on six lanes, from the 1st of September before today,
written with python3-dbf in the log's own structure. Refuses a folder that already has a log.

    scripts/sample-log.py HOME [SESSIONS]
"""
import datetime
import os
import random
import sys

import dbf

FIELDS = ("SESSION N(10,0); SOURCE C(3); DATE D; STARTED C(8); ENDED C(8); LANE N(2,0); "
          "WORKOUT C(30); CATEGORY C(30); SET C(30); SET_NUM N(10,0); INT_NUM N(10,0); "
          "INT_REP N(10,0); DIST N(10,0); STROKE C(15); TIME N(10,0); COUNT C(1); REPS N(10,0); "
          "DISTANCE N(15,0); SECONDS N(10,0)")
WORKOUTS = {
    "MONDAY AEROBIC": [("EASY 400", [(1, 400, "FREE", 420)]), ("CATCH UP 8X50", [(8, 50, "DRILL", 60)]),
                       ("10X100 ON 1:30", [(10, 100, "FREE", 90)]), ("KICK 4X100", [(4, 100, "KICK", 135)]),
                       ("EASY 200", [(1, 200, "BACK", 240)])],
    "WEDNESDAY PYRAMID": [("SWIM KICK PULL", [(2, 100, "FREE", 100), (2, 100, "KICK", 130), (2, 100, "PULL", 110)]),
                          ("PYRAMID", [(1, 100, "IM", 100), (1, 200, "IM", 200), (1, 300, "IM", 300)]),
                          ("BREAST 6X50", [(6, 50, "BREAST", 65)]), ("EASY 200", [(1, 200, "BACK", 240)])],
    "FRIDAY SPEED": [("EASY 400", [(1, 400, "FREE", 420)]), ("SPRINT 8X25", [(8, 25, "FLY", 40), (1, 0, "REST", 60)]),
                     ("3 ROUNDS 4X50", [(4, 50, "FREE", 50)]), ("EASY 200", [(1, 200, "BACK", 240)])],
}


def main():
    home = sys.argv[1]
    sessions = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    data = os.path.join(home, "DATA")
    path = os.path.join(data, "SWIMLOG.DBF")
    if os.path.exists(path):
        sys.exit("sample-log: %s already holds a log" % path)
    today = datetime.date.today()
    first = datetime.date(today.year if today.month >= 9 else today.year - 1, 9, 1)
    random.seed(30)
    table = dbf.Table(path, FIELDS, dbf_type="db3", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    number = 0
    day = first
    while day <= today and number < sessions:
        if day.weekday() < 6:
            for start in (datetime.time(6, 0), datetime.time(15, 30)):
                name = random.choice(sorted(WORKOUTS))
                for lane in range(1, 7):
                    if random.random() < 0.3:
                        continue
                    number += 1
                    clock = datetime.datetime.combine(day, start)
                    for set_num, (set_name, rows) in enumerate(WORKOUTS[name], 1):
                        for int_num, (reps, dist, stroke, time) in enumerate(rows, 1):
                            done = reps if random.random() > 0.1 else random.randint(0, reps)
                            seconds = done * time
                            began = clock
                            clock += datetime.timedelta(seconds=seconds)
                            table.append((number, "RUN", day, began.strftime("%H:%M:%S"),
                                          clock.strftime("%H:%M:%S"), lane, name, "", set_name, set_num,
                                          int_num, reps, dist, stroke, time, "D", done, done * dist, seconds))
        day += datetime.timedelta(days=1)
    table.close()
    print("sample-log: %d sessions from %s in %s" % (number, first, path))


if __name__ == "__main__":
    main()
