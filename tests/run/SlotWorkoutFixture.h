#pragma once

// SLOT, the workout of a 60-minute practice from 6:00 to 7:00 that the speed-group tests run on
// three lanes at +0, +10 and +20, and its ends counted by hand.
//   WARM  1 pass:   400 FREE @ 6:00, 4 x 50 KICK @ 1:00, REST 1:00
//   MAIN  2 passes: 2 x 200 FREE @ 3:00, 2 x 100 FREE @ 1:30, 8 x 50 FREE @ :45, PAUSE
//   DOWN  1 pass:   400 EASY @ 7:00, 2 x 100 BACK @ 2:00
// With a minute after each of the three sets:
//   +0:  WARM 360 + 240 + 60 = 660; MAIN 2 x (360 + 180 + 360) = 1800; DOWN 420 + 240 = 660;
//        3120 s and 3 minutes: 6:55:00.
//   +10: WARM 400 + 260 + 60 = 720; MAIN 2 x (400 + 200 + 400) = 2000; DOWN 460 + 260 = 720;
//        3440 s and 3 minutes: 7:00:20, which ends 7:00 to the minute: on time.
//   +20: WARM 440 + 280 + 60 = 780; MAIN 2 x (440 + 220 + 440) = 2200; DOWN 500 + 280 = 780;
//        3760 s and 3 minutes: 7:05:40, five minutes over.
// FIT on the +20 lane must save 7:05:40 - 7:00:59 = 281 s. A repetition dropped saves its send-off
// on every pass of its set: MAIN's 2 x 200 (440 a repetition) is a set's first row and stays; then
// come MAIN's 2 x 100 (220), DOWN's 2 x 100 BACK (140), MAIN's 8 x 50 (110) and WARM's 4 x 50 (70).
// One repetition is never enough (220); the 100 FREE down to one and one 100 BACK save 360, and the
// lane ends 6:59:40.
inline const char16_t* const kSlotWorkout =
    u"WORKOUT SLOT\n\n"
    u"WARMUP / WARM\n400 FREE @ 6:00 DOWN\n4 x 50 KICK @ 1:00 DOWN\nREST 1:00 DOWN\n\n"
    u"MAIN SETS / MAIN\n"
    u"2 x [ 2 x 200 FREE @ 3:00 DOWN / 2 x 100 FREE @ 1:30 DOWN / 8 x 50 FREE @ :45 DOWN / PAUSE ]\n\n"
    u"COOL DOWN / DOWN\n400 EASY @ 7:00\n2 x 100 BACK @ 2:00\n";
