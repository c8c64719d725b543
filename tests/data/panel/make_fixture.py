#!/usr/bin/env python3
"""Writes the advanced-search panel's fixture database: FCCdatabase/Tovalmaster.dat
(sorted as the build sorts, CR LF) and its Recpos.dat. Run from this folder."""

RECORDS = [
    # call, identifier, name, address, town, state, zip, po box, expdt, previous, class
    ("AA5AA", 1001, "BAKER, TOM", "1 OAK ST", "AUSTIN", "TX", "78701", "", "01/01/2031", "", "E"),
    ("AB5CD", 1002, "SMITH, JOHN A", "2 PINE RD", "DALLAS", "TX", "75201", "", "02/01/2031", "", "G"),
    ("AC5EF", 1003, "LEE, ANNA", "3 GOLF COURSE DR", "PFLUGERVILLE", "TX", "78660", "", "03/01/2031", "", "E"),
    ("K5ABC", 1004, "JONES, ALAN B", "4 ELM ST", "MONROE", "LA", "71201", "", "04/01/2031", "", "G"),
    ("K5XY", 1005, "CAJUN RADIO CLUB", "5 BAYOU LN", "LAFAYETTE", "LA", "70501", "", "05/01/2031", "", "?"),
    ("KA5XYZ", 1006, "SMITH, R JOHN", "6 MAIN ST", "SHREVEPORT", "LA", "71101", "", "06/01/2031", "", "A"),
    ("KB5AZ", 1007, "DOE, JANE", "PO BOX 45", "TYLER", "TX", "75701", "45", "07/01/2031", "", "T"),
    ("N5SMI", 1008, "SMITH, J ROBERT", "8 RIVER RD", "WACO", "TX", "76701", "", "08/01/2031", "", "E"),
    ("N6ABC", 1009, "GARCIA, MARIA", "9 SUNSET BLVD", "FRESNO", "CA", "93701", "", "09/01/2031", "", "G"),
    ("W1AW", 1010, "JACKSON HAMS ASSOCIATION", "225 MAIN ST", "NEWINGTON", "CT", "06111", "", "10/01/2031", "", "?"),
    ("W5AB", 1011, "SMITH, ROBERT J", "11 HILL ST", "AUSTIN", "TX", "78702", "", "11/01/2031", "", "E"),
    ("W5ABC", 1012, "BROWN, BILL", "12 CEDAR ST", "LAKE CHARLES", "LA", "70601", "", "12/01/2031", "", "G"),
    ("W5ABCD", 1013, "WHITE, WILLIAM", "13 ASH ST", "HOUSTON", "TX", "77001", "", "01/01/2032", "", "E"),
    ("W5JCD", 1014, "GILL, HENRY", "14 BIRCH ST", "BATON ROUGE", "LA", "70801", "", "02/01/2032", "", "G"),
    ("W5JD", 1015, "SMITH, JAMES", "15 MAPLE AVE", "BEAUMONT", "TX", "77701", "", "03/01/2032", "", "T"),
    ("W5KEB", 1016, "GREEN, WILLIAM T", "16 WILLOW WAY", "ODESSA", "TX", "79761", "", "04/01/2032", "", "E"),
    ("W6ABC", 1017, "BLACK, BOB", "17 SPRUCE ST", "SAN JOSE", "CA", "95101", "", "05/01/2032", "", "G"),
    ("WA5BAZ", 1018, "SMITH, MARY-ANN", "18 PECAN ST", "SAN ANTONIO", "TX", "78201", "", "06/01/2032", "", "A"),
    ("WA5BZZ", 1019, "KING, CARL", "19 LAUREL ST", "EL PASO", "TX", "79901", "", "07/01/2032", "", "G"),
    ("WA5CAZ", 1020, "MOORE, LISA", "20 HOLLY ST", "ALEXANDRIA", "LA", "71301", "", "08/01/2032", "", "E"),
    ("AD7QQ", 1022, "NGUYEN, THAO", "22 LAKE DR", "SEATTLE", "WA", "98101", "", "10/01/2032", "", "E"),
    ("KD4LMN", 1023, "HARRIS, PAUL", "23 RIDGE RD", "ATLANTA", "GA", "30301", "", "11/01/2032", "", "G"),
    ("KE0PQ", 1024, "OLSEN, KARI", "24 PRAIRIE ST", "DENVER", "CO", "80201", "", "12/01/2032", "", "T"),
    ("N2XYZ", 1025, "RUSSO, TONY", "25 BROADWAY", "NEW YORK", "NY", "10001", "", "01/01/2033", "", "E"),
    ("W9RST", 1026, "MILLER, SUE", "26 LAKE SHORE DR", "CHICAGO", "IL", "60601", "", "02/01/2033", "", "A"),
    ("WD8UV", 1027, "CLARK, DAN", "", "TOLEDO", "OH", "43601", "", "03/01/2033", "", "G"),
    ("K7AB", 1028, "WONG, AMY", "28 CANYON RD", "PHOENIX", "AZ", "85001", "", "04/01/2033", "", "E"),
    ("WB5ABC", 1021, "TAYLOR, SMITH", "21 IVY LN", "MIDLAND", "TX", "79701", "", "09/01/2032", "KB5OLD", "X"),
]


def collate(line):
    # Blank and '^' before the digits, the digits before the letters, letters
    # without regard to case; a prefix sorts first.
    key = []
    for c in line:
        if c == " ":
            key.append(0)
        elif c == "^":
            key.append(1)
        elif c.isdigit():
            key.append(10 + ord(c) - ord("0"))
        elif c.isalpha():
            key.append(100 + ord(c.upper()))
        else:
            key.append(300 + ord(c))
    return key


def main():
    lines = []
    for call, ident, *rest in RECORDS:
        lines.append("^".join([call, str(ident).rjust(7)] + list(rest)))
    lines.sort(key=collate)
    with open("FCCdatabase/Tovalmaster.dat", "wb") as out:
        out.write("".join(l + "\r\n" for l in lines).encode("latin-1"))
    index, previous = [], ""
    for number, line in enumerate(lines, 1):
        call = line.split("^", 1)[0]
        key = call[: next((i for i, c in enumerate(call) if c.isdigit()), len(call))]
        if key != previous and key:
            index.append(f"{key}^{number}")
        previous = key
    with open("FCCdatabase/Recpos.dat", "wb") as out:
        out.write("".join(l + "\r\n" for l in index).encode("latin-1"))


if __name__ == "__main__":
    main()
