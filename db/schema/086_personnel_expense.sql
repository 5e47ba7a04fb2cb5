/* Personnel-expenditure annex (RGF annex 1): the national expense category
   and source of a commitment, the date its expense was assessed, and the
   national source and complement of an allocation. */

-- Commitments: national category (when it differs from the suite's own),
-- national source and complement, and the assessment date that tells an
-- expense of an earlier period.
ALTER TABLE DESPES ADD CATEC_STN VARCHAR(20);
ALTER TABLE DESPES ADD FONTE_STN VARCHAR(20);
ALTER TABLE DESPES ADD COMPFR_STN VARCHAR(10);
ALTER TABLE DESPES ADD DT_APURACAO DATE;

-- Allocations: national source and complement (pension funds by power).
ALTER TABLE DESDIS ADD FONTE_STN VARCHAR(20);
ALTER TABLE DESDIS ADD COMPFR_STN VARCHAR(10);
